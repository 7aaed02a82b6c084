#include "support/ServerProcess.h"

#include "support/ProgramRun.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <regex>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rp::test {

LoopbackServer::LoopbackServer(std::vector<std::string> extraArgs)
{
    std::vector<std::string> args{BuiltProgram("tools/server/rhythmpad-server").string(),
                                  "--data",
                                  mData.Path().string(),
                                  "--host",
                                  "127.0.0.1",
                                  "--port",
                                  "0",
                                  "--game-port",
                                  "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (mLogs.Path() / "stdout").string();
    const std::string err = (mLogs.Path() / "stderr").string();

    mPid = ::fork();
    if (mPid == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nullFd = ::open("/dev/null", O_RDONLY);
        if (outFd < 0 || errFd < 0 || nullFd < 0) ::_exit(126);
        ::dup2(nullFd, 0), ::dup2(outFd, 1), ::dup2(errFd, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The server prints its address once it listens; a real process start, so wait for it. The
    // demo catalogue's files are each synced to disk: with dozens of servers seeding at once on a
    // busy disk a start takes many seconds, so this is a generous guard, not a timing check.
    const std::regex address(R"(web API:\s+(http://127\.0\.0\.1:(\d+)))");
    for (int i = 0; i < 4800 && mPid > 0; ++i) {
        const std::string text = Output();
        std::smatch m;
        if (std::regex_search(text, m, address)) {
            mUrl = m[1];
            mPort = std::stoi(m[2]);
            return;
        }
        if (::waitpid(mPid, nullptr, WNOHANG) == mPid) {
            mPid = -1;
            return;
        }
        ::usleep(25 * 1000);
    }
    // Whatever the test then says, the server's own words explain why it did not start.
    if (mUrl.empty()) std::fprintf(stderr, "rhythmpad-server did not start; it wrote:\n%s\n", Errors().c_str());
}

LoopbackServer::~LoopbackServer()
{
    Stop();
}

std::string LoopbackServer::Output() const
{
    return ReadFile(mLogs.Path() / "stdout");
}

std::string LoopbackServer::Errors() const
{
    return ReadFile(mLogs.Path() / "stderr");
}

int LoopbackServer::Stop()
{
    if (mPid <= 0) return -1;
    ::kill(mPid, SIGTERM);
    int status = 0;
    while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {}
    mPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace rp::test
