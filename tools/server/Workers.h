#pragma once

#include <functional>
#include <string>
#include <vector>

#include <signal.h>

namespace rp::server {

// Binds a listening-free socket that shares its port (SO_REUSEPORT) so that "port 0" names one free
// port every worker can bind; returns the port and keeps the socket until Release().
class PortReservation {
public:
    bool Reserve(const std::string& host, int& port);
    void Release();
    ~PortReservation() { Release(); }

private:
    int mFd = -1;
};

// Runs serve(ready) in `count` forked processes and starts a new one when one dies, until a signal
// of `stopSignals` (blocked in the caller) arrives; then stops every worker with SIGTERM and waits.
// A worker calls ready() once it accepts connections; onStarted runs when all first workers have.
// Returns the exit code for the supervisor.
int RunWorkers(int count, const std::function<int(const std::function<void()>& ready)>& serve,
               const sigset_t& stopSignals, const std::function<void(const std::vector<int>&)>& onStarted);

} // namespace rp::server
