#include "server/GameChannel.h"

#include "server/ChannelFrame.h"
#include "server/ListenSocket.h"
#include "server/ServerFiles.h"
#include "server/ServerLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace rp::server {

namespace {

constexpr size_t kMaxBuffered = 256 * 1024;

} // namespace

GameChannel::~GameChannel()
{
    Stop();
}

bool GameChannel::Start(const std::string& host, int port)
{
    mPort = port;
    mListenFd = BindSharedPort(host, mPort, 64); // workers share the port
    if (mListenFd < 0) return false;
    mRunning = true;
    mAcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void GameChannel::Stop()
{
    if (!mRunning.exchange(false)) return;
    ::shutdown(mListenFd, SHUT_RDWR);
    ::close(mListenFd);
    if (mAcceptThread.joinable()) mAcceptThread.join();
    std::list<std::thread> workers;
    {
        std::lock_guard lock(mMutex);
        for (const auto& peer : mPeers) ::shutdown(peer->Fd, SHUT_RDWR);
        workers.swap(mWorkers);
    }
    for (auto& t : workers)
        if (t.joinable()) t.join();
}

void GameChannel::JoinFinished()
{
    std::list<std::thread> done;
    {
        std::lock_guard lock(mMutex);
        for (auto id : mFinished) {
            for (auto it = mWorkers.begin(); it != mWorkers.end(); ++it) {
                if (it->get_id() == id) {
                    done.splice(done.end(), mWorkers, it);
                    break;
                }
            }
        }
        mFinished.clear();
    }
    for (auto& t : done) t.join();
}

void GameChannel::AcceptLoop()
{
    while (mRunning) {
        int fd = ::accept(mListenFd, nullptr, nullptr);
        JoinFinished();
        if (fd < 0) {
            if (!mRunning) break;
            continue;
        }
        if (mConnections >= mMaxConnections) {
            ::close(fd);
            continue;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval timeout{120, 0}; // a silent peer is dropped after two minutes
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // A peer that reads nothing must not keep this thread in send() for ever.
        timeval sendTimeout{mSendSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        int unsent = kMaxUnsent;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &unsent, sizeof unsent);
        auto peer = std::make_shared<Peer>();
        peer->Fd = fd;
        std::lock_guard lock(mMutex);
        ++mConnections;
        mPeers.push_back(peer);
        mWorkers.emplace_back([this, peer] { Serve(peer); });
    }
}

std::string GameChannel::ConfigFrame()
{
    std::vector<ConfigItem> items;
    {
        std::lock_guard lock(mItemsMutex);
        items = mItems;
    }
    ChannelWriter w;
    w.U16(kServerConfigReturn).I32(static_cast<int32_t>(items.size() + 1));
    for (const auto& item : items) w.Text(item.Code).Bool(item.IsOpen).Text(item.Param);
    w.Text("ServerTime").Bool(true).Text(std::to_string(NowSeconds()));
    return ChannelFrame::Encode(w.Bytes(), mKey);
}

namespace {

bool SendLocked(int fd, const std::string& frame, bool wait)
{
    size_t sent = 0;
    while (sent < frame.size()) {
        // A push from another thread never waits: a peer with its send buffer full is one that has
        // stopped reading, and is dropped as its own replies would drop it.
        ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT));
        if (n <= 0) {
            ::shutdown(fd, SHUT_RDWR);
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool GameChannel::Send(Peer& peer, const std::string& frame, bool wait)
{
    std::lock_guard lock(peer.SendMutex);
    return SendLocked(peer.Fd, frame, wait);
}

bool GameChannel::SendPendingConfig(Peer& peer)
{
    while (peer.ConfigPending.exchange(false))
        if (!Send(peer, ConfigFrame(), true)) return false;
    return true;
}

void GameChannel::Publish(std::vector<ConfigItem> items)
{
    {
        std::lock_guard lock(mItemsMutex);
        if (items == mItems) return;
        mItems = std::move(items);
    }
    std::string frame = ConfigFrame();
    if (frame.empty()) {
        ServerLog::Error("the game channel configuration is too long for one frame; not sent");
        return;
    }
    std::list<std::shared_ptr<Peer>> peers;
    {
        std::lock_guard lock(mMutex);
        peers = mPeers;
    }
    for (const auto& peer : peers) {
        // A peer whose thread is sending a reply (perhaps waiting on a slow reader) must not hold
        // up the others: its thread sends the configuration once its reply is out.
        peer->ConfigPending = true;
        std::unique_lock lock(peer->SendMutex, std::try_to_lock);
        if (lock.owns_lock() && peer->ConfigPending.exchange(false)) SendLocked(peer->Fd, frame, false);
    }
}

void GameChannel::Serve(const std::shared_ptr<Peer>& peer)
{
    const int fd = peer->Fd;
    bool open = Send(*peer, ConfigFrame(), true) && SendPendingConfig(*peer);
    std::string buffer;
    char chunk[1024];
    while (open && mRunning) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        if (buffer.size() > kMaxBuffered) break;
        while (auto body = ChannelFrame::Take(buffer)) {
            auto message = ChannelFrame::Decode(*body, mKey);
            if (!message) continue; // a frame with a bad CRC is dropped
            ChannelReader reader(*message);
            auto code = reader.U16();
            if (code != kHeartbeat) continue;
            float localTime = reader.F32().value_or(0.0f);
            ChannelWriter reply;
            reply.U16(kHeartbeatReturn).F32(localTime).I64(NowSeconds());
            if (!Send(*peer, ChannelFrame::Encode(reply.Bytes(), mKey), true) || !SendPendingConfig(*peer)) {
                open = false;
                break;
            }
        }
    }
    std::lock_guard lock(mMutex);
    mPeers.remove(peer);
    {
        // No push may be writing to the number once it is closed and perhaps given to another socket.
        std::lock_guard sending(peer->SendMutex);
        ::close(fd);
        peer->Fd = -1;
    }
    --mConnections;
    mFinished.push_back(std::this_thread::get_id());
}

} // namespace rp::server
