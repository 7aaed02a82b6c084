/*
 * Runs a program without a shell, collects its standard output through a pipe and types the result
 * into a field. The parent reads until the pipe closes or the deadline passes, then reaps the
 * child and judges its exit status. Everything happens inside the verb call, so no frame is
 * stepped while the program runs.
 */
#include "app/ProgramVerbs.h"

#include "engine/ui/AutomationDriver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rp {

tl::expected<std::string, std::string> RunProgramOutput(const std::vector<std::string>& argv, double timeoutSeconds)
{
    if (argv.empty()) return tl::unexpected(std::string("no program"));
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child. The copy made by dup2 onto
    // standard output does not carry the flag and survives.
    if (pipe2(fds, O_CLOEXEC) != 0) return tl::unexpected(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // posix_spawnp wants mutable char pointers. raw points into these copies, so args must stay
    // unchanged until the spawn.
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    // The error number is the return value here; errno is not the place to look.
    const int failed = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read never reports the end of the output and the loop
    // would run to its deadline.
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return tl::unexpected("cannot start " + argv[0] + ": " + std::strerror(failed));
    }
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // A timeout or an interrupting signal goes round again, and the check above decides
        // whether time is up.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Has to come before waitpid, which would otherwise wait for a program that is still running.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut) return tl::unexpected(argv[0] + " did not finish in time");
    // A program ended by a signal has no exit code and is reported as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return tl::unexpected(argv[0] + " failed (exit " +
                              std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
    return out;
}

void RegisterProgramVerbs(AutomationDriver& driver)
{
    driver.RegisterVerb("type-output", [&driver](const std::vector<std::string>& args) -> AutomationDriver::Result {
        if (args.size() < 2) return tl::unexpected(std::string("usage: type-output PATH PROGRAM [ARGS...]"));
        auto out = RunProgramOutput({args.begin() + 1, args.end()}, 30.0);
        if (!out) return tl::unexpected("type-output: " + out.error());
        // Strips every trailing break, so "1234\r\n\n" types 1234; breaks inside the text stay.
        std::string text = *out;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return driver.Type(args[0], text);
    });
}

} // namespace rp
