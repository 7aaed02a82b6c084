#pragma once

#include "platform/storage/AtomicFileWriter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

// Commits finished files on a thread of its own: flushing a downloaded song to disk takes
// 10–70 ms on an ordinary disk, several frames, and must not hold up the frame loop. The caller
// takes the results back on its own thread with Collect. The thread starts with the first file;
// the destructor still commits every file it was given, so a download that finished just before
// shut-down is not lost.
class CommitWorker {
public:
    using Ticket = uint64_t;
    using Result = tl::expected<void, std::string>;

    CommitWorker() = default;
    ~CommitWorker();
    CommitWorker(const CommitWorker&) = delete;
    CommitWorker& operator=(const CommitWorker&) = delete;

    Ticket Submit(AtomicFileWriter file);
    // The commits finished since the last call, in the order they were submitted.
    std::vector<std::pair<Ticket, Result>> Collect();
    // Submitted and not yet collected.
    size_t Pending() const;

private:
    void Run();

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::pair<Ticket, AtomicFileWriter>> mQueue;
    std::vector<std::pair<Ticket, Result>> mDone;
    Ticket mNext = 1;
    size_t mPending = 0;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace rp
