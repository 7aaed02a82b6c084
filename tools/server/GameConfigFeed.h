#pragma once

#include "server/Database.h"
#include "server/GameChannel.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace rp::server {

// Carries the game channel's configuration from the database to one process's channel. Every
// process polls the small game_config table, so a change made anywhere (an admin command, another
// host) reaches the apps connected to each of them within one interval.
class GameConfigFeed {
public:
    static constexpr std::chrono::milliseconds kInterval{500};

    GameConfigFeed(Database& db, GameChannel& channel, std::chrono::milliseconds interval = kInterval)
        : mDb(db), mChannel(channel), mInterval(interval)
    {}
    ~GameConfigFeed() { Stop(); }

    // Hands the channel the stored items at once, then keeps polling on a thread of its own.
    void Start();
    void Stop();

    static std::vector<GameChannel::ConfigItem> Read(Database& db);

private:
    void Poll();

    Database& mDb;
    GameChannel& mChannel;
    std::chrono::milliseconds mInterval;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    bool mFailing = false; // logged once until a read succeeds again
    std::thread mThread;
};

} // namespace rp::server
