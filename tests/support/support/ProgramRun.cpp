/*
 * Runs a child process with its streams on pipes or a pseudo-terminal and collects its output and
 * exit code. The descriptors are made before the fork, and afterwards the parent closes its copies
 * of the child's ends. One poll loop feeds stdin and drains the outputs until all are closed, and
 * only then is the child waited for.
 */
#include "support/ProgramRun.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rp::test {

std::filesystem::path BuiltProgram(const std::string& relative)
{
    return std::filesystem::path(RP_BIN_DIR) / relative;
}

ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options)
{
    ProgramRun run;
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's ends out of the new program. If it inherited the write end
    // of its own stdin, it would never see end of file there. The copies dup2 makes on 0, 1 and 2
    // do not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return run;
    const bool outOk =
        options.Terminal ? ::openpty(&out[0], &out[1], nullptr, nullptr, nullptr) == 0 : ::pipe2(out, O_CLOEXEC) == 0;
    if (!outOk) {
        ::close(in[0]), ::close(in[1]);
        return run;
    }
    if (options.Terminal) {
        // Raw, so the output arrives as written (no "\r\n" for "\n").
        termios raw{};
        ::tcgetattr(out[1], &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(out[1], TCSANOW, &raw);
        ::fcntl(out[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(out[1], F_SETFD, FD_CLOEXEC);
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return run;
    }
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer to the strings in argvText, which must not change from here on.
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    // When the errors are not kept apart, err[1] is left unused and its pipe simply reports end of
    // file. _exit is reached only if execv fails, giving exit code 127 without running the
    // parent's exit handlers in the child.
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(options.SeparateErrors && !options.Terminal ? err[1] : out[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    if (pid < 0) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        return run;
    }

    // Feeds stdin while reading both outputs, so a program that answers as it reads never blocks.
    ::signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    int inFd = in[1];
    // With no input, stdin is closed at once, so a program that reads it sees end of file.
    if (options.Input.empty()) ::close(inFd), inFd = -1;
    int fds[2] = {out[0], err[0]};
    std::string* sinks[2] = {&run.Output, &run.Errors};
    std::array<char, 4096> buffer{};
    while (fds[0] >= 0 || fds[1] >= 0 || inFd >= 0) {
        pollfd polls[3];
        int n = 0;
        // poll skips negative descriptors and clears their revents, so closed streams keep their
        // slots: 0 and 1 are the outputs, 2 is stdin.
        for (int fd : fds) polls[n++] = {fd, POLLIN, 0};
        polls[n++] = {inFd, POLLOUT, 0};
        if (::poll(polls, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hangup can arrive without POLLIN, and the read is still needed to find the end and
            // close the descriptor.
            if (fds[i] < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = ::read(fds[i], buffer.data(), buffer.size());
            if (got > 0) {
                sinks[i]->append(buffer.data(), static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) { // a terminal whose last writer is gone says EIO
                ::close(fds[i]);
                fds[i] = -1;
            }
        }
        if (inFd >= 0 && (polls[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = ::write(inFd, options.Input.data() + written, options.Input.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            if (put < 0 && errno != EINTR && errno != EAGAIN)
                written = options.Input.size(); // the program closed its input
            if (written >= options.Input.size()) ::close(inFd), inFd = -1;
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal has no exit code and gives -1.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun RunRhythmpad(const std::vector<std::string>& args)
{
    return RunProgram(BuiltProgram("src/app/rhythmpad"), args);
}

} // namespace rp::test
