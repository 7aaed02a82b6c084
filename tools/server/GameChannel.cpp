#include "server/GameChannel.h"

#include "server/ChannelFrame.h"
#include "server/ListenSocket.h"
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

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

GameChannel::~GameChannel() { Stop(); }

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
        for (int fd : mOpenFds) ::shutdown(fd, SHUT_RDWR);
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
        std::lock_guard lock(mMutex);
        ++mConnections;
        mOpenFds.push_back(fd);
        mWorkers.emplace_back([this, fd] { Serve(fd); });
    }
}

std::string GameChannel::ConfigMessage() const
{
    ChannelWriter w;
    w.U16(kServerConfigReturn).I32(2);
    w.Text("Heartbeat").Bool(true).Text("30");
    w.Text("ServerTime").Bool(true).Text(std::to_string(NowSeconds()));
    return w.Bytes();
}

void GameChannel::Serve(int fd)
{
    bool open = SendAll(fd, ChannelFrame::Encode(ConfigMessage(), mKey));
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
            if (!SendAll(fd, ChannelFrame::Encode(reply.Bytes(), mKey))) {
                open = false;
                break;
            }
        }
    }
    std::lock_guard lock(mMutex);
    mOpenFds.remove(fd);
    ::close(fd);
    --mConnections;
    mFinished.push_back(std::this_thread::get_id());
}

} // namespace rp::server
