/*
 * Keeps a set of forked worker processes running, steered by signals and one shared pipe. While
 * starting, the supervisor collects one byte from the pipe for each worker and gives up if a
 * worker ends first. After that it sleeps in sigwait: SIGCHLD makes it reap and replace workers,
 * any other awaited signal makes it stop them. The list of process ids decides whom to signal and
 * wait for, so it has to follow each death and restart.
 */
#include "server/Workers.h"

#include "server/ServerLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace rp::server {

namespace {

using Serve = std::function<int(const std::function<void()>&)>;

// Returns in the supervisor only, with the child's id or a negative value if the fork failed. The
// child leaves through _exit, so it neither runs the exit handlers nor flushes the stdio buffers
// it inherited. An exception leaves the code at 1, which RunWorkers counts as a failure.
pid_t StartWorker(const Serve& serve, int readyFd)
{
    pid_t supervisor = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // A worker left behind by a killed supervisor would go on serving beside its restart.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal is not sent for a parent that died before prctl ran; a changed parent
        // id reveals that case.
        if (::getppid() != supervisor) ::_exit(1);
        int code = 1;
        try {
            code = serve([readyFd] { [[maybe_unused]] auto n = ::write(readyFd, "r", 1); });
        } catch (...) {}
        ::_exit(code);
    }
    return pid;
}

// Ends only because the pipe has been made non-blocking by then: the supervisor holds the write
// end open, so end of file never comes. Replacement workers write their byte too, and unread bytes
// would slowly fill the pipe.
void DrainReady(int fd)
{
    char buffer[64];
    while (::read(fd, buffer, sizeof buffer) > 0) {}
}

} // namespace

int RunWorkers(int count, const Serve& serve, const sigset_t& stopSignals,
               const std::function<void(const std::vector<int>&)>& onStarted)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return 1;
    sigset_t wanted = stopSignals;
    sigaddset(&wanted, SIGCHLD);
    sigset_t previous;
    // Done before the first fork, so a worker's early death stays pending for sigwait.
    pthread_sigmask(SIG_BLOCK, &wanted, &previous);

    std::vector<pid_t> workers;
    for (int i = 0; i < count; ++i) {
        pid_t pid = StartWorker(serve, ready[1]);
        if (pid < 0) {
            ServerLog::Error("cannot start a worker process");
            for (pid_t w : workers) ::kill(w, SIGTERM);
            for (pid_t w : workers) ::waitpid(w, nullptr, 0);
            return 1;
        }
        workers.push_back(pid);
    }
    // The addresses are announced once every worker accepts connections; a worker that fails
    // before that ends, and the supervisor with it.
    for (int waiting = count; waiting > 0;) {
        pollfd p{ready[0], POLLIN, 0};
        // The timeout limits how long a dead worker goes unnoticed, since deaths are checked only
        // when no byte is waiting.
        int n = ::poll(&p, 1, 200);
        if (n > 0) {
            char byte;
            if (::read(ready[0], &byte, 1) == 1) --waiting;
            continue;
        }
        int status = 0;
        if (::waitpid(-1, &status, WNOHANG) > 0) {
            ServerLog::Error("a worker could not start");
            for (pid_t w : workers) ::kill(w, SIGTERM);
            for (pid_t w : workers) ::waitpid(w, nullptr, 0);
            return 1;
        }
    }
    ::fcntl(ready[0], F_SETFL, O_NONBLOCK);
    onStarted(std::vector<int>(workers.begin(), workers.end()));

    int failuresInARow = 0;
    for (;;) {
        int received = 0;
        sigwait(&wanted, &received);
        if (received != SIGCHLD) break;
        DrainReady(ready[0]);
        int status = 0;
        pid_t gone;
        // Pending SIGCHLDs merge into one, so a single wake-up may stand for several deaths.
        while ((gone = ::waitpid(-1, &status, WNOHANG)) > 0) {
            auto it = std::find(workers.begin(), workers.end(), gone);
            if (it == workers.end()) continue;
            // A worker that cannot even start would be restarted for ever.
            bool startFailure = WIFEXITED(status) && WEXITSTATUS(status) != 0;
            // Death by a signal or an exit with 0 resets the count; the sixth non-zero exit in a
            // row stops everything.
            failuresInARow = startFailure ? failuresInARow + 1 : 0;
            if (failuresInARow > 5) {
                ServerLog::Error("workers keep failing; stopping");
                // Already reaped, so its id must not be signalled or waited for again.
                workers.erase(it);
                for (pid_t w : workers) ::kill(w, SIGTERM);
                for (pid_t w : workers) ::waitpid(w, nullptr, 0);
                return 1;
            }
            ServerLog::Error("worker " + std::to_string(gone) + " ended; starting another");
            pid_t pid = StartWorker(serve, ready[1]);
            if (pid > 0)
                *it = pid;
            else
                workers.erase(it);
        }
    }
    ServerLog::Info("stopping the workers");
    for (pid_t w : workers) ::kill(w, SIGTERM);
    for (pid_t w : workers) ::waitpid(w, nullptr, 0);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return 0;
}

} // namespace rp::server
