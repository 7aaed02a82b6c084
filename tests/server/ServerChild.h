#pragma once

#include "ServerFixture.h"
#include "server/ServerFiles.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rp::server::test {

// One rhythmpad-server program; the lines it prints are read up to the one with its data folder.
class ServerChild {
public:
    // `inChild` runs in the forked child before the program starts (a umask, a descriptor limit);
    // stderr goes to `errorsFile` when given. False when the program did not announce its address.
    bool Start(const std::vector<std::string>& args, const std::function<void()>& inChild = {},
               const std::string& errorsFile = "")
    {
        int out[2];
        if (pipe(out) != 0) return false;
        mPid = fork();
        if (mPid == 0) {
            dup2(out[1], 1);
            int errors = errorsFile.empty() ? ::open("/dev/null", O_WRONLY)
                                            : ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(errors, 2);
            if (inChild) inChild();
            std::vector<char*> argv{const_cast<char*>(kServer.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(kServer.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        mOut = fdopen(out[0], "r");
        char line[512];
        while (fgets(line, sizeof line, mOut)) {
            std::string text = line;
            if (text.rfind("web API:", 0) == 0) mPort = std::stoi(text.substr(text.rfind(':') + 1));
            if (text.rfind("game channel:", 0) == 0 && text.find("off") == std::string::npos)
                mGamePort = std::stoi(text.substr(text.rfind(':') + 1));
            if (text.rfind("workers:", 0) == 0) {
                std::istringstream pids(text.substr(9));
                for (int pid; pids >> pid;) mWorkers.push_back(pid);
            }
            if (text.rfind("data folder:", 0) == 0) return mPort > 0;
        }
        return false;
    }
    ~ServerChild() { Stop(); }

    // Sends SIGTERM and waits: the exit code, or -1 when a signal ended it.
    int Stop() { return Signal(SIGTERM); }
    // Sends `signal` (none: 0) and waits for the end.
    int Signal(int signal)
    {
        if (mPid <= 0) return mExit;
        if (signal) kill(mPid, signal);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = 0;
        if (mOut) fclose(mOut);
        mOut = nullptr;
        mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        mTermSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return mExit;
    }
    // Whether the program still runs (reaps it when it has ended).
    bool Running()
    {
        if (mPid <= 0) return false;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == 0) return true;
        mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        mTermSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        mPid = 0;
        return false;
    }

    pid_t Pid() const { return mPid; }
    int Port() const { return mPort; }
    int GamePort() const { return mGamePort; }
    int TermSignal() const { return mTermSignal; }
    const std::vector<int>& Workers() const { return mWorkers; }

private:
    pid_t mPid = 0;
    FILE* mOut = nullptr;
    int mPort = 0;
    int mGamePort = 0;
    int mExit = -1;
    int mTermSignal = 0;
    std::vector<int> mWorkers;
};

// Whether a process of this id still runs (an ended one not yet reaped by its parent counts as gone).
inline bool ProcessAlive(int pid)
{
    if (::kill(pid, 0) != 0) return false;
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

} // namespace rp::server::test
