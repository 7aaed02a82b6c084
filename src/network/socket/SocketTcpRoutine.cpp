// The only translation unit that includes asio, which is slow to compile.
#define ASIO_STANDALONE
#include <asio.hpp>

#include "network/socket/SocketManager.h"
#include "network/socket/SocketTcpRoutine.h"

#include "engine/Log.h"
#include "framework/GameEntry.h"
#include "network/socket/SocketFraming.h"

#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace rp {

// ---- SocketManager ----

struct SocketManager::Worker {
    // The order of these three members matters: the thread starts running Context as soon as it is
    // built, and the guard must exist by then or run() could return at once for lack of work.
    asio::io_context Context;
    asio::executor_work_guard<asio::io_context::executor_type> Guard{Context.get_executor()};
    std::thread Thread{[this] { Context.run(); }};

    // stop() makes run() return without waiting for pending handlers, and the join has to finish
    // before Context is destroyed.
    ~Worker()
    {
        Guard.reset();
        Context.stop();
        Thread.join();
    }
};

SocketManager::SocketManager() : mWorker(std::make_unique<Worker>()) {}
// Defined here because the unique_ptr needs the complete Worker type to delete it.
SocketManager::~SocketManager() = default;

asio::io_context& SocketManager::Context()
{
    return mWorker->Context;
}

// Runs on the worker, from the connect handler, while the frame loop may be using the list. A
// routine already in it is not added again, or it would be updated twice a frame.
void SocketManager::RegisterSocketTcpRoutine(SocketTcpRoutine* routine)
{
    std::lock_guard lock(mLock);
    for (auto* r : mSocketTcpRoutines)
        if (r == routine) return;
    mSocketTcpRoutines.push_back(routine);
}

void SocketManager::RemoveSocketTcpRoutine(SocketTcpRoutine* routine)
{
    std::lock_guard lock(mLock);
    mSocketTcpRoutines.remove(routine);
}

void SocketManager::Clear()
{
    std::lock_guard lock(mLock);
    mSocketTcpRoutines.clear();
}

size_t SocketManager::Count() const
{
    std::lock_guard lock(mLock);
    return mSocketTcpRoutines.size();
}

void SocketManager::OnUpdate()
{
    // The routines are copied so that the lock is free while they run: a callback may call
    // DisConnect, which takes mLock again through RemoveSocketTcpRoutine and would deadlock.
    std::vector<SocketTcpRoutine*> routines;
    {
        std::lock_guard lock(mLock);
        routines.assign(mSocketTcpRoutines.begin(), mSocketTcpRoutines.end());
    }
    for (auto* r : routines) r->OnUpdate();
}

// ---- SocketTcpRoutine ----

struct SocketTcpRoutine::Impl : std::enable_shared_from_this<SocketTcpRoutine::Impl> {
    Impl(SocketManager& manager, std::vector<uint8_t> key, Limits limits)
        : Manager(manager), Key(std::move(key)), Lim(limits), Socket(manager.Context())
    {}

    SocketManager& Manager;
    // Cleared on the worker by the destructor; the connect handler checks it there before it
    // registers the routine.
    SocketTcpRoutine* Owner = nullptr;
    std::vector<uint8_t> Key;
    Limits Lim;
    asio::ip::tcp::socket Socket;
    std::string Remote;

    // Frame loop side.
    std::mutex EncodeLock;
    FrameEncoder Encoder; // one compressor for the connection's whole life
    std::mutex SendLock;
    std::deque<std::vector<uint8_t>> SendQueue;
    // Marks a frame in UnDealBytes that was taken off SendQueue but did not fit the last batch.
    // SendLock guards both.
    bool HasUnDealBytes = false;
    std::vector<uint8_t> UnDealBytes;
    int SendCount = 0;
    int ReceiveCount = 0;

    // Worker side.
    std::array<uint8_t, 1024> ReceiveBuffer{};
    FrameAssembler ReceiveMS;
    // The front batch is the one being written. It stays here until its handler runs, because
    // async_write reads from its bytes until then.
    std::deque<std::shared_ptr<std::vector<uint8_t>>> Writing;
    std::mutex ReceiveLock;
    std::deque<std::vector<uint8_t>> ReceiveQueue;

    // Set by the worker on connecting; cleared by the worker when a read fails and by DisConnect
    // on the caller's thread, hence atomic.
    std::atomic<bool> Connected{false};
    // A one-time signal from the worker, so that OnConnectOK runs in OnUpdate and not on the
    // worker.
    std::atomic<bool> IsConnectedOk{false};

    // Keeps one read going at a time, each handler starting the next. The captured self keeps the
    // buffer and socket alive while a read is pending.
    void BeginReceive()
    {
        auto self = shared_from_this();
        Socket.async_read_some(asio::buffer(ReceiveBuffer), [self](const asio::error_code& ec, size_t n) {
            if (ec || n == 0) {
                // operation_aborted means that this side closed the socket, so it is not logged as
                // a lost connection.
                if (ec != asio::error::operation_aborted) Log::Error("服务器" + self->Remote + "断开连接");
                self->Connected = false;
                return;
            }
            self->ReceiveMS.Append(std::span<const uint8_t>(self->ReceiveBuffer.data(), n));
            // One read may complete several frames or none. The bodies are queued still scrambled;
            // OnUpdate opens them on the frame loop.
            while (auto body = self->ReceiveMS.Next()) {
                std::lock_guard lock(self->ReceiveLock);
                self->ReceiveQueue.push_back(std::move(*body));
            }
            self->BeginReceive();
        });
    }

    // On the worker: writes go out one after another, never interleaved.
    void QueueWrite(std::shared_ptr<std::vector<uint8_t>> batch)
    {
        Writing.push_back(std::move(batch));
        // A size of 1 means nothing was being written. With a write under way the size is at least
        // 2, and that write's handler goes on to the new batch.
        if (Writing.size() == 1) WriteNext();
    }

    void WriteNext()
    {
        auto self = shared_from_this();
        asio::async_write(Socket, asio::buffer(*Writing.front()), [self](const asio::error_code& ec, size_t) {
            self->Writing.pop_front();
            if (ec) {
                self->Writing.clear();
                return;
            }
            if (!self->Writing.empty()) self->WriteNext();
        });
    }
};

// Impl is shared because handlers on the worker hold it too and may outlast this object;
// shared_from_this also needs a shared_ptr owner.
SocketTcpRoutine::SocketTcpRoutine(SocketManager& manager, std::vector<uint8_t> xorKey, Limits limits)
    : mImpl(std::make_shared<Impl>(manager, std::move(xorKey), limits))
{
    mImpl->Owner = this;
}

SocketTcpRoutine::~SocketTcpRoutine()
{
    mImpl->Manager.RemoveSocketTcpRoutine(this);
    // Close on the worker so no handler of ours runs after this object is gone.
    auto impl = mImpl;
    // The wait keeps closed alive while the worker uses it by reference. It also means the
    // destructor must not run on the worker, which would wait for itself.
    std::promise<void> closed;
    auto done = closed.get_future();
    asio::post(impl->Manager.Context(), [impl, &closed] {
        asio::error_code ec;
        impl->Socket.close(ec);
        impl->Owner = nullptr;
        closed.set_value();
    });
    done.wait();
}

bool SocketTcpRoutine::IsConnected() const
{
    return mImpl->Connected;
}

// Takes a numeric IPv4 address, not a host name, and returns before the connection is made;
// success shows later through IsConnected and OnConnectOK.
void SocketTcpRoutine::Connect(const std::string& ip, uint16_t port)
{
    if (mImpl->Connected) return;
    asio::error_code ec;
    const auto address = asio::ip::make_address_v4(ip, ec);
    if (ec) {
        GameEntry::LogError("Socket连接失败：" + ec.message());
        return;
    }
    auto impl = mImpl;
    asio::ip::tcp::endpoint endpoint(address, port);
    impl->Remote = endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
    // The socket is used only on the worker, so the work is posted there. Closing a socket left
    // open by an earlier attempt ends that attempt with operation_aborted.
    asio::post(impl->Manager.Context(), [impl, endpoint] {
        asio::error_code openError;
        if (impl->Socket.is_open()) impl->Socket.close(openError);
        impl->Socket.async_connect(endpoint, [impl](const asio::error_code& error) {
            if (error || !impl->Owner) {
                if (error != asio::error::operation_aborted) Log::Error("Socket连接失败");
                return;
            }
            asio::error_code nodelay;
            // Turns off Nagle's algorithm, so a small batch does not wait for earlier data to be
            // acknowledged.
            impl->Socket.set_option(asio::ip::tcp::no_delay(true), nodelay);
            Log::Info("Socket连接成功");
            impl->Connected = true;
            impl->Manager.RegisterSocketTcpRoutine(impl->Owner);
            impl->BeginReceive();
            impl->IsConnectedOk = true;
        });
    });
}

// Only queues the finished frame; OnUpdate sends it. Encoding has its own lock because the encoder
// holds one stream and one scratch buffer, and a slow compression then does not hold up SendLock.
void SocketTcpRoutine::SendData(std::span<const uint8_t> message)
{
    std::string error;
    std::optional<std::vector<uint8_t>> frame;
    {
        std::lock_guard lock(mImpl->EncodeLock);
        frame = mImpl->Encoder.Encode(message, mImpl->Key, &error);
    }
    if (!frame) {
        GameEntry::LogError("Socket消息未发送: " + error);
        return;
    }
    std::lock_guard lock(mImpl->SendLock);
    mImpl->SendQueue.push_back(std::move(*frame));
}

void SocketTcpRoutine::DisConnect()
{
    if (!mImpl->Connected) return;
    // Cleared at once, before the socket closes, so batches already posted but not yet queued for
    // writing are dropped.
    mImpl->Connected = false;
    auto impl = mImpl;
    asio::post(impl->Manager.Context(), [impl] {
        asio::error_code ec;
        impl->Socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        impl->Socket.close(ec);
    });
    mImpl->Manager.RemoveSocketTcpRoutine(this);
}

void SocketTcpRoutine::OnUpdate()
{
    Impl& s = *mImpl;
    // exchange reads and clears the flag in one step, so one connection is reported once.
    if (s.IsConnectedOk.exchange(false)) {
        if (OnConnectOK) OnConnectOK();
        GameEntry::Log(LogCategory::NORMAL, "连接成功");
    }

    // Receive drain: at most MaxReceiveCount + 1 messages a frame.
    while (true) {
        if (s.ReceiveCount > s.Lim.MaxReceiveCount) {
            s.ReceiveCount = 0;
            break;
        }
        ++s.ReceiveCount;
        std::vector<uint8_t> body;
        {
            // Held only to take one body, so the worker can go on queueing while the message is
            // opened and handled.
            std::lock_guard lock(s.ReceiveLock);
            if (s.ReceiveQueue.empty()) break;
            body = std::move(s.ReceiveQueue.front());
            s.ReceiveQueue.pop_front();
        }
        std::string error;
        auto message = OpenBody(body, s.Key, &error);
        if (!message) {
            GameEntry::LogError("Socket消息已丢弃: " + error);
            break;
        }
        if (message->size() < 2) {
            GameEntry::LogError("Socket消息已丢弃: a message without its code");
            continue;
        }
        // Low byte first: 15 27 gives 0x2715, which is 10005, System_Heartbeat.
        const uint16_t code = static_cast<uint16_t>((*message)[0] | ((*message)[1] << 8));
        const std::vector<uint8_t> content(message->begin() + 2, message->end());
        if (OnMessage) OnMessage(code, content);
    }

    // Send: one batch a frame, and a frame skipped after MaxSendCount batches.
    if (s.SendCount >= s.Lim.MaxSendCount) {
        s.SendCount = 0;
        return;
    }
    auto batch = std::make_shared<std::vector<uint8_t>>();
    {
        std::lock_guard lock(s.SendLock);
        if (s.SendQueue.empty() && !s.HasUnDealBytes) return;
        // The held frame goes first, which keeps the frames in the order they were queued.
        if (s.HasUnDealBytes) {
            *batch = std::move(s.UnDealBytes);
            s.UnDealBytes.clear();
            s.HasUnDealBytes = false;
        }
        while (!s.SendQueue.empty()) {
            auto& next = s.SendQueue.front();
            // With a limit of 1000, frames of 600 and 300 share a batch and a following 200 is
            // held, as 1100 would be too much.
            if (batch->size() + next.size() > static_cast<size_t>(s.Lim.MaxSendByteCount)) {
                s.UnDealBytes = std::move(next);
                s.HasUnDealBytes = true;
                s.SendQueue.pop_front();
                break;
            }
            batch->insert(batch->end(), next.begin(), next.end());
            s.SendQueue.pop_front();
        }
    }
    // Empty when the first frame alone exceeds the limit. It is now held, and the next update puts
    // it in a batch without checking its size.
    if (batch->empty()) return;
    ++s.SendCount;
    auto impl = mImpl;
    asio::post(impl->Manager.Context(), [impl, batch] {
        // Checked again on the worker, since the connection may have ended after the batch was
        // posted.
        if (impl->Connected) impl->QueueWrite(batch);
    });
}

size_t SocketTcpRoutine::QueuedSendCount() const
{
    std::lock_guard lock(mImpl->SendLock);
    // The held frame has left SendQueue but is still unsent, so it counts too.
    return mImpl->SendQueue.size() + (mImpl->HasUnDealBytes ? 1 : 0);
}

size_t SocketTcpRoutine::QueuedReceiveCount() const
{
    std::lock_guard lock(mImpl->ReceiveLock);
    return mImpl->ReceiveQueue.size();
}

} // namespace rp
