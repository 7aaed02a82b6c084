#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rp::server {

// The TCP game channel: sends the server configuration (10007) after a connection opens and again
// to every open connection when it changes, and answers each heartbeat (10005) with its reply (10006).
class GameChannel {
public:
    struct ConfigItem {
        std::string Code;
        bool IsOpen = true;
        std::string Param;
        bool operator==(const ConfigItem&) const = default;
    };

    static constexpr uint16_t kHeartbeat = 10005;
    static constexpr uint16_t kHeartbeatReturn = 10006;
    static constexpr uint16_t kServerConfigReturn = 10007;

    struct Limits {
        int MaxConnections = 256;
        // A peer that takes no reply for this long, with at most kMaxUnsent bytes waiting for it, is dropped.
        int SendSeconds = 10;
        int PerAddress = 32; // open connections of one client address
        // A peer must send its first frame within this (the configuration asks for a heartbeat every 30 s).
        int FirstFrameSeconds = 40;
    };
    static constexpr int kMaxUnsent = 64 * 1024;

    GameChannel(std::string key, Limits limits) : mKey(std::move(key)), mLimits(limits) {}
    explicit GameChannel(std::string key) : GameChannel(std::move(key), Limits{}) {}
    ~GameChannel();

    bool Start(const std::string& host, int port); // port 0 picks a free one; false with ListenError()
    // Serves a listening socket bound by a supervisor and shared by its workers; takes this copy.
    bool Adopt(int listenFd);
    const std::string& ListenError() const { return mListenError; }
    void Stop();
    int Port() const { return mPort; }
    int Connections() const { return mConnections; }

    // The configuration items; the server's clock ("ServerTime") is added to each sending.
    // Open connections get the new configuration at once.
    void Publish(std::vector<ConfigItem> items);

private:
    struct Peer {
        int Fd;
        std::string Address;
        std::chrono::steady_clock::time_point LastHeard; // its last frame, or when it connected
        bool Evicted = false;                            // closed to make room; guarded by mMutex
        std::mutex SendMutex;                   // one frame at a time on the stream: replies and configuration pushes
        std::atomic<bool> ConfigPending{false}; // a push that found a reply on its way; the peer's thread sends it
    };

    void AcceptLoop();
    void Serve(const std::shared_ptr<Peer>& peer);
    void JoinFinished();
    std::string ConfigFrame();
    bool Send(Peer& peer, const std::string& frame, bool wait);
    bool SendPendingConfig(Peer& peer);
    bool Admit(int fd, const std::string& address);

    std::string mKey;
    Limits mLimits;
    int mListenFd = -1;
    int mStopFd = -1;
    int mPort = 0;
    std::string mListenError;
    std::atomic<bool> mRunning{false};
    std::atomic<int> mConnections{0};
    std::thread mAcceptThread;
    std::mutex mMutex;
    std::list<std::thread> mWorkers;
    std::list<std::thread::id> mFinished; // workers that have ended and wait to be joined
    std::list<std::shared_ptr<Peer>> mPeers;
    std::map<std::string, int> mPerAddress;
    std::mutex mItemsMutex;
    std::vector<ConfigItem> mItems{{"Heartbeat", true, "30"}};
};

} // namespace rp::server
