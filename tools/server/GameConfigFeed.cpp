/*
 * Reads the configuration rows and publishes them to the channel, once on the caller's thread in
 * Start and then after each interval on a thread that Stop wakes and joins.
 */
#include "server/GameConfigFeed.h"

#include "server/ServerLog.h"

namespace rp::server {

std::vector<GameChannel::ConfigItem> GameConfigFeed::Read(Database& db)
{
    std::vector<GameChannel::ConfigItem> items;
    // Publish compares whole lists, so a fixed order keeps unchanged rows from looking like a
    // change.
    Statement s = db.Prepare("SELECT code, is_open, param FROM game_config ORDER BY code");
    while (s.Step()) items.push_back({s.Text(0), s.Int(1) != 0, s.Text(2)});
    return items;
}

void GameConfigFeed::Poll()
{
    try {
        mChannel.Publish(Read(mDb));
        mFailing = false;
    } catch (const std::exception& e) {
        // The database may be away for a while; the apps keep the configuration they have.
        if (!mFailing) ServerLog::Error(std::string("game channel configuration: ") + e.what());
        mFailing = true;
    }
}

void GameConfigFeed::Start()
{
    Poll();
    mThread = std::thread([this] {
        std::unique_lock lock(mMutex);
        while (!mWake.wait_for(lock, mInterval, [this] { return mStopping; })) {
            // Unlocked while polling, so Stop can set its flag during a slow read.
            lock.unlock();
            Poll();
            lock.lock();
        }
    });
}

void GameConfigFeed::Stop()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
}

} // namespace rp::server
