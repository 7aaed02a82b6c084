/*
 * Queues files in Submit under mMutex. One thread, in Run, commits them in that order and leaves
 * the results for Collect. The pending count falls in Collect, not when a commit ends.
 */
#include "platform/storage/CommitWorker.h"

namespace rp {

CommitWorker::~CommitWorker()
{
    {
        // Set under the lock, so Run cannot miss it between testing its condition and going to
        // sleep.
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_one();
    if (mThread.joinable()) mThread.join();
}

CommitWorker::Ticket CommitWorker::Submit(AtomicFileWriter file)
{
    Ticket ticket = 0;
    {
        std::lock_guard lock(mMutex);
        ticket = mNext++;
        mQueue.emplace_back(ticket, std::move(file));
        ++mPending;
        if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
    }
    mWake.notify_one();
    return ticket;
}

std::vector<std::pair<CommitWorker::Ticket, CommitWorker::Result>> CommitWorker::Collect()
{
    std::lock_guard lock(mMutex);
    std::vector<std::pair<Ticket, Result>> done;
    done.swap(mDone);
    mPending -= done.size();
    return done;
}

size_t CommitWorker::Pending() const
{
    std::lock_guard lock(mMutex);
    return mPending;
}

void CommitWorker::Run()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mQueue.empty()) return; // stopping, and every file given is committed
        auto [ticket, file] = std::move(mQueue.front());
        mQueue.pop_front();
        // The lock is released for the slow commit, so Submit and Collect need not wait for the
        // disk.
        lock.unlock();
        Result result = file.Commit();
        lock.lock();
        mDone.emplace_back(ticket, std::move(result));
    }
}

} // namespace rp
