#pragma once

#include <functional>
#include <string>
#include <vector>

#include <signal.h>

namespace rp::server {

// Runs serve(ready) in `count` forked processes and starts a new one when one dies, until a signal
// of `stopSignals` (blocked in the caller) arrives; then stops every worker with SIGTERM and waits.
// A worker calls ready() once it accepts connections; onStarted runs when all first workers have.
// Each worker ends when the supervisor does, even when it is killed outright.
// Returns the exit code for the supervisor.
int RunWorkers(int count, const std::function<int(const std::function<void()>& ready)>& serve,
               const sigset_t& stopSignals, const std::function<void(const std::vector<int>&)>& onStarted);

} // namespace rp::server
