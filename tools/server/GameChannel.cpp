#include "server/GameChannel.h"

#include "server/ChannelFrame.h"
#include "server/ListenSocket.h"
#include "server/ServerFiles.h"
#include "server/ServerLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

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
    int fd = BindPort(host, mPort, 64, mListenError);
    return fd >= 0 && Adopt(fd);
}

bool GameChannel::Adopt(int listenFd)
{
    mListenFd = listenFd;
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    if (::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) mPort = ntohs(addr.sin_port);
    mStopFd = ::eventfd(0, EFD_CLOEXEC);
    if (mStopFd < 0) return false;
    mRunning = true;
    mAcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void GameChannel::Stop()
{
    if (!mRunning.exchange(false)) return;
    // The listening socket may be shared with other workers: woken through a descriptor of its own,
    // never shut down.
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(mStopFd, &one, sizeof one);
    if (mAcceptThread.joinable()) mAcceptThread.join();
    ::close(mListenFd);
    ::close(mStopFd);
    mListenFd = mStopFd = -1;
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
        pollfd waits[2] = {{mListenFd, POLLIN, 0}, {mStopFd, POLLIN, 0}};
        int ready = ::poll(waits, 2, 1000);
        JoinFinished();
        if (!mRunning || (ready > 0 && (waits[1].revents & POLLIN))) break;
        if (ready <= 0) continue;
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        // The socket may be shared: another worker may have taken the connection first.
        int fd = ::accept4(mListenFd, reinterpret_cast<sockaddr*>(&addr), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
        if (!Admit(fd, text)) ::close(fd);
    }
}

bool GameChannel::Admit(int fd, const std::string& address)
{
    std::lock_guard lock(mMutex);
    int& fromAddress = mPerAddress[address];
    if (fromAddress >= mLimits.PerAddress) return false;
    int evicting = 0;
    for (const auto& p : mPeers) evicting += p->Evicted ? 1 : 0;
    if (mConnections - evicting >= mLimits.MaxConnections) {
        // Full: the peer heard from longest ago makes room, so that idle connections cannot lock
        // live apps out.
        std::shared_ptr<Peer> oldest;
        for (const auto& p : mPeers)
            if (!p->Evicted && (!oldest || p->LastHeard < oldest->LastHeard)) oldest = p;
        if (!oldest) return false;
        oldest->Evicted = true;
        std::lock_guard sending(oldest->SendMutex);
        if (oldest->Fd >= 0) ::shutdown(oldest->Fd, SHUT_RDWR);
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{std::max(1, mLimits.FirstFrameSeconds), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // A peer that reads nothing must not keep this thread in send() for ever.
    timeval sendTimeout{mLimits.SendSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    int unsent = kMaxUnsent;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &unsent, sizeof unsent);
    auto peer = std::make_shared<Peer>();
    peer->Fd = fd;
    peer->Address = address;
    peer->LastHeard = std::chrono::steady_clock::now();
    ++fromAddress;
    ++mConnections;
    mPeers.push_back(peer);
    mWorkers.emplace_back([this, peer] { Serve(peer); });
    return true;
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
    bool heard = false;
    while (open && mRunning) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        if (buffer.size() > kMaxBuffered) break;
        while (auto body = ChannelFrame::Take(buffer)) {
            auto message = ChannelFrame::Decode(*body, mKey);
            if (!message) continue; // a frame with a bad CRC is dropped
            {
                std::lock_guard lock(mMutex);
                peer->LastHeard = std::chrono::steady_clock::now();
            }
            if (!heard) {
                heard = true;
                timeval timeout{120, 0}; // after its first frame, a peer silent for two minutes is dropped
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            }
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
    if (auto count = mPerAddress.find(peer->Address); count != mPerAddress.end() && --count->second <= 0)
        mPerAddress.erase(count);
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
