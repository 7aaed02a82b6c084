#pragma once
// A throw-away D-Bus daemon, and rhythmpad-padsim publishing the pad on it, for the BlueZ tests.
// Both are started by the test and stopped (by their own process ids) when it ends.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace rp::test {

// Waits for a process to end, up to `seconds`; kills it when it does not.
inline void Reap(pid_t pid, double seconds)
{
    if (pid <= 0) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

class PrivateBus {
public:
    PrivateBus()
    {
        std::string command =
            std::string("dbus-daemon --config-file=") + RP_PRIVATE_BUS_CONF + " --print-address=1 --print-pid=1 --fork";
        FILE* out = popen(command.c_str(), "r");
        if (!out) return;
        char line[512];
        if (std::fgets(line, sizeof line, out)) mAddress = Trim(line);
        if (std::fgets(line, sizeof line, out)) mPid = static_cast<pid_t>(std::atoi(line));
        pclose(out);
    }
    ~PrivateBus() { Stop(); }

    // Forked daemons are not our children: no wait, just the signal.
    void Stop()
    {
        if (mPid > 0) kill(mPid, SIGTERM);
        mPid = -1;
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Ok() const { return !mAddress.empty() && mPid > 0; }
    const std::string& Address() const { return mAddress; }

private:
    static std::string Trim(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    }

    std::string mAddress;
    pid_t mPid = -1;
};

// rhythmpad-padsim with its stdin kept for commands and its stdout read for "ready" and frames.
class PadsimProcess {
public:
    struct Standalone {};

    // On a bus: rhythmpad-padsim --dbus ADDRESS EXTRA...
    PadsimProcess(const std::string& busAddress, std::vector<std::string> extra = {})
        : PadsimProcess(Standalone{}, WithBus(busAddress, std::move(extra)))
    {}

    // rhythmpad-padsim ARGS...
    PadsimProcess(Standalone, std::vector<std::string> args)
    {
        signal(SIGPIPE, SIG_IGN); // a simulator that died must not take the test with it
        int in[2], out[2];
        if (pipe(in) != 0) return;
        if (pipe(out) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        args.insert(args.begin(), RP_PADSIM);
        mPid = fork();
        if (mPid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        mIn = in[1];
        mOut = out[0];
        mReady = WaitFor("ready", 10.0);
    }
    ~PadsimProcess()
    {
        Command("quit");
        if (mIn >= 0) close(mIn);
        Reap(mPid, 5.0);
        if (mOut >= 0) close(mOut);
    }
    PadsimProcess(const PadsimProcess&) = delete;
    PadsimProcess& operator=(const PadsimProcess&) = delete;

    bool Ready() const { return mReady; }
    void Command(const std::string& line)
    {
        if (mIn < 0) return;
        std::string text = line + "\n";
        [[maybe_unused]] auto n = write(mIn, text.data(), text.size());
    }

    // Reads stdout until `text` has appeared (since the start) or `seconds` have passed.
    bool WaitFor(const std::string& text, double seconds)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (mSeen.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= until) return false;
            pollfd fd{mOut, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            char buffer[256];
            ssize_t n = read(mOut, buffer, sizeof buffer);
            if (n <= 0) return mSeen.find(text) != std::string::npos;
            mSeen.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    const std::string& Output() const { return mSeen; }

private:
    static std::vector<std::string> WithBus(const std::string& busAddress, std::vector<std::string> extra)
    {
        std::vector<std::string> args{"--dbus", busAddress};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    pid_t mPid = -1;
    int mIn = -1;
    int mOut = -1;
    bool mReady = false;
    std::string mSeen;
};

// Runs `step` until `done` holds or `seconds` of real time have passed (a guard against a hang,
// not a timing check); true when done.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done, double seconds = 10.0)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace rp::test
