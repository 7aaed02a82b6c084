#pragma once
// A JACK server with the dummy driver, private to one test process (its own server name), for
// the MIDI tests. Started and stopped by its process id. JACK keeps one small registry of shared
// memory for every server on the machine: a few servers with their clients at once fill it and
// clients fail to join at random, so one test server runs at a time, machine-wide, in turns
// taken on a lock file.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace rp::test {

class JackServer {
public:
    JackServer()
    {
        mLock = open("/tmp/rhythmpad-jack-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (mLock >= 0)
            while (flock(mLock, LOCK_EX) != 0 && errno == EINTR) {}
        mName = "rhythmpad-test-" + std::to_string(getpid());
        // Clients of this process (and its children) join this server and never start one.
        setenv("JACK_DEFAULT_SERVER", mName.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        mPid = fork();
        if (mPid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("jackd", "jackd", "--no-realtime", "-n", mName.c_str(), "-d", "dummy", "-r", "48000", "-p", "128",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until a client can join (a guard, not a timing check).
        for (int i = 0; i < 400 && !mUp; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            mUp = std::system("jack_lsp > /dev/null 2>&1") == 0;
        }
    }
    ~JackServer()
    {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
        unsetenv("JACK_DEFAULT_SERVER");
        if (mLock >= 0) close(mLock);
    }
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool Up() const { return mUp; }

private:
    std::string mName;
    pid_t mPid = -1;
    bool mUp = false;
    int mLock = -1;
};

} // namespace rp::test
