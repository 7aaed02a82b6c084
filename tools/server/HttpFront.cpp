/*
 * Serves HTTP/1.1 over one listening socket, with a single epoll loop thread doing the socket
 * reads and replies and a pool of worker threads running the handler. The loop accepts, collects
 * bytes until a request is whole, and queues it as a job; a worker runs the handler, puts the
 * result on the done list and writes to an eventfd, and the loop then sends the reply. Connections
 * belong to the loop thread and take no lock; the job and done lists each have a mutex. Listen or
 * Adopt must come before Start, and Stop joins the threads before it frees what they use.
 */
#include "server/HttpFront.h"

#include "server/HttpRequestHead.h"
#include "server/ListenSocket.h"
#include "server/ServerLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace rp::server {

namespace {

using Clock = std::chrono::steady_clock;

// Connection events carry their descriptor as the tag, a non-negative int, so these two values at
// the top of the 64-bit range cannot collide with one.
constexpr uint64_t kListenTag = ~uint64_t{0};
constexpr uint64_t kWakeTag = ~uint64_t{0} - 1;

} // namespace

// One client connection and the request or reply it is working on. It handles one request at a
// time: Idle, Reading once bytes arrive, Busy while a worker has the request, Writing, then Idle
// again, or Draining when the connection is to end. Busy has no deadline; in the other states
// Sweep closes the connection once Deadline has passed.
struct HttpFront::Connection {
    enum class State { Idle, Reading, Busy, Writing, Draining };
    int Fd = -1;
    // Tells this connection from an earlier one that had the same descriptor number, since the
    // kernel reuses numbers as soon as they are closed.
    uint64_t Serial = 0;
    std::string Peer;
    // Bytes received and not yet consumed. While a reply is under way it can hold the start of
    // later requests.
    std::string In;
    State Now = State::Idle;
    Clock::time_point Deadline;
    bool PeerClosed = false;
    bool Discard = false; // what follows a refused body is read and dropped
    size_t Scanned = 0;   // bytes of the head checked for bad line ends and controls so far
    // the request being read
    bool HeadersDone = false;
    // Offset in In where the body begins, which is the length of the head.
    size_t BodyStart = 0;
    size_t BodyLength = 0;
    bool KeepAlive = true;
    bool Head = false;
    HttpRequest Request;
    // the reply being sent
    std::string Out;
    size_t OutPos = 0;
    // Owned by the connection from Finish on; closed when the reply is out or by Close, and -1
    // when there is no file.
    int FileFd = -1;
    int64_t FileOffset = 0;
    int64_t FileLeft = 0;
    bool CloseAfter = false;
    // Whether epoll is currently asked for EPOLLOUT, so that Write calls epoll_ctl only when this
    // changes.
    bool WantsOut = false;
};

HttpFront::HttpFront(Limits limits, Handler handler) : mLimits(limits), mHandler(std::move(handler)) {}

HttpFront::~HttpFront()
{
    Stop();
}

std::string HttpFront::StatusText(int status)
{
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// A negative descriptor means failure, with the reason left in mListenError.
bool HttpFront::Listen(const std::string& host, int port)
{
    mListenFd = BindPort(host, port, 1024, mListenError);
    mPort = port;
    return mListenFd >= 0;
}

// Takes over the descriptor, which Stop closes. The port is read back from the socket because the
// caller passes none.
void HttpFront::Adopt(int listenFd)
{
    mListenFd = listenFd;
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    if (::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) mPort = ntohs(addr.sin_port);
}

// Needs mListenFd from Listen or Adopt, as it is registered with epoll here.
void HttpFront::Start()
{
    // Each connection may hold a second descriptor (a file being sent): the cap leaves room for
    // that and for the rest of the process below the descriptor limit.
    rlimit files{};
    // An unlimited or very large limit is cut to 2^24, so that it fits an int and the arithmetic
    // below cannot overflow on it.
    int room = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                   ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 24))
                   : 1 << 24;
    // With 1024 descriptors, 64 reserved and MaxConnections 256, (1024 - 64) / 2 = 480 is cut to
    // 256, and one address may then hold at most 256 - 64 = 192. A tight descriptor limit still
    // gives 8 slots.
    mCap = std::clamp((room - mLimits.ReservedFds) / 2, 8, std::max(8, mLimits.MaxConnections));
    // However many one address may hold, a quarter of the slots stays for the others.
    mPerAddressCap = std::clamp(mLimits.PerAddress, 1, std::max(1, mCap - mCap / 4));
    mEpollFd = ::epoll_create1(EPOLL_CLOEXEC);
    mWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeTag;
    ::epoll_ctl(mEpollFd, EPOLL_CTL_ADD, mWakeFd, &ev);
    ResumeAccepting();
    // Set before the threads start: a worker or loop that saw false would return at once.
    mRunning = true;
    for (int i = 0; i < std::max(1, mLimits.HandlerThreads); ++i) mWorkers.emplace_back([this] { Work(); });
    mLoop = std::thread([this] {
        // sendfile() has no MSG_NOSIGNAL: a peer gone mid-file must end only its connection.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        Loop();
    });
}

// Does nothing if already accepting. The flag follows the result of epoll_ctl, so a failed add
// leaves accepting paused.
void HttpFront::ResumeAccepting()
{
    if (mAccepting) return;
    // Exclusive: of the workers sharing the socket, one is woken for a new connection, not all.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.u64 = kListenTag;
    mAccepting = ::epoll_ctl(mEpollFd, EPOLL_CTL_ADD, mListenFd, &ev) == 0;
}

// With `full` set, no retry time is kept, because Close resumes accepting when a slot frees.
// Otherwise descriptors or memory ran out, which no closing connection here need announce, so the
// loop tries again after 100 ms.
void HttpFront::PauseAccepting(bool full)
{
    // Waiting connections stay in the kernel's queue until a slot frees, instead of the loop
    // spinning on a socket it cannot take them from.
    if (!mAccepting) return;
    ::epoll_ctl(mEpollFd, EPOLL_CTL_DEL, mListenFd, nullptr);
    mAccepting = false;
    if (!full) mResumeAt = Clock::now() + std::chrono::milliseconds(100);
    if (!mFullLogged) {
        mFullLogged = true;
        ServerLog::Error(full ? "connection limit of " + std::to_string(mCap) + " reached; new connections wait"
                              : "out of file descriptors; new connections wait");
    }
}

// The exchange lets only one call do the full shutdown; a call without a running server just
// closes the listening socket. Jobs still queued are dropped without an answer.
void HttpFront::Stop()
{
    if (!mRunning.exchange(false)) {
        if (mListenFd >= 0) ::close(mListenFd);
        mListenFd = -1;
        return;
    }
    // Wakes the loop from epoll_wait at once instead of at its timeout. The eventfd must stay open
    // until the workers are joined, since they write to it too.
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(mWakeFd, &one, sizeof one);
    if (mLoop.joinable()) mLoop.join();
    mJobReady.notify_all();
    for (auto& t : mWorkers) t.join();
    mWorkers.clear();
    // Close erases from mConnections, so the descriptors are copied out before any is closed.
    std::vector<int> open;
    for (auto& [fd, c] : mConnections) open.push_back(fd);
    for (int fd : open) Close(fd);
    // Results that never reached Finish still own their files.
    for (Done& d : mDone)
        if (d.Response.FileFd >= 0) ::close(d.Response.FileFd);
    mDone.clear();
    ::close(mListenFd);
    ::close(mEpollFd);
    ::close(mWakeFd);
    mListenFd = mEpollFd = mWakeFd = -1;
}

void HttpFront::Loop()
{
    epoll_event events[128];
    auto nextSweep = Clock::now();
    while (mRunning) {
        // The 200 ms timeout keeps the sweep and the accept retry going when no socket has events.
        int n = ::epoll_wait(mEpollFd, events, 128, 200);
        for (int i = 0; i < n && mRunning; ++i) {
            uint64_t tag = events[i].data.u64;
            if (tag == kListenTag) {
                if (mAccepting) Accept();
            } else if (tag == kWakeTag) {
                uint64_t count;
                // The counter is emptied before the list is taken. Workers add their result first
                // and write afterwards, so one that misses this swap raises the counter again; in
                // the opposite order its wakeup could be swallowed.
                while (::read(mWakeFd, &count, sizeof count) > 0) {}
                std::vector<Done> done;
                {
                    std::lock_guard lock(mDoneMutex);
                    done.swap(mDone);
                }
                for (Done& d : done) Finish(std::move(d));
            } else {
                int fd = static_cast<int>(tag);
                auto it = mConnections.find(fd);
                // An earlier event of the same batch may have closed this connection.
                if (it == mConnections.end()) continue;
                Connection& c = *it->second;
                if (events[i].events & EPOLLOUT) Write(c);
                // Write may have closed the connection, after which `c` dangles; hence the second
                // lookup, and Read taking the descriptor instead of a reference.
                if (!mConnections.count(fd)) continue;
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) Read(fd);
            }
        }
        // mResumeAt is set only for a pause caused by lack of resources; the zero time point means
        // no retry is due.
        if (!mAccepting && mResumeAt != Clock::time_point{} && Clock::now() >= mResumeAt) {
            mResumeAt = {};
            if (static_cast<int>(mConnections.size()) < mCap) ResumeAccepting();
        }
        if (Clock::now() >= nextSweep) {
            Sweep();
            nextSweep = Clock::now() + std::chrono::milliseconds(200);
        }
    }
}

// Takes waiting connections until accept4 fails, normally because the queue is empty, or until the
// cap is reached.
void HttpFront::Accept()
{
    for (;;) {
        if (static_cast<int>(mConnections.size()) >= mCap) return PauseAccepting(true);
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        int fd = ::accept4(mListenFd, reinterpret_cast<sockaddr*>(&addr), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) PauseAccepting(false);
            return;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
        std::string peer = text;
        int& count = mPerAddress[peer];
        // An address at its cap is cut off without a reply, and its count stays as it was because
        // this connection was never added.
        if (count >= mPerAddressCap) {
            if (count == 0) mPerAddress.erase(peer);
            ::close(fd);
            continue;
        }
        ++count;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->Fd = fd;
        c->Serial = ++mNextSerial;
        c->Peer = peer;
        c->Deadline = Clock::now() + std::chrono::seconds(mLimits.IdleSeconds);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.u64 = static_cast<uint64_t>(fd);
        ::epoll_ctl(mEpollFd, EPOLL_CTL_ADD, fd, &ev);
        mConnections[fd] = std::move(c);
    }
}

// Reads until the socket is empty, parsing as bytes come in. Parse can answer and close the
// connection, so it is looked up afresh on every round.
void HttpFront::Read(int fd)
{
    char buffer[16384];
    for (;;) {
        auto it = mConnections.find(fd);
        if (it == mConnections.end()) return; // parsing answered and closed it
        Connection& c = *it->second;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (c.Discard || c.Now == Connection::State::Draining) continue;
            c.In.append(buffer, static_cast<size_t>(n));
            if (c.Now == Connection::State::Idle) {
                c.Now = Connection::State::Reading;
                // Set once, at the first bytes of a request, and not moved by later ones: head and
                // body together must arrive within RequestSeconds, however slowly they trickle in.
                c.Deadline = Clock::now() + std::chrono::seconds(mLimits.RequestSeconds);
            }
            if (c.Now == Connection::State::Reading) {
                Parse(c);
            } else if (c.In.size() > mLimits.MaxHeaderBytes + mLimits.MaxBodyBytes) {
                Close(fd); // requests piling up behind one still being answered
                return;
            }
            continue;
        }
        if (n == 0) {
            c.PeerClosed = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Close(fd);
            return;
        }
        break;
    }
    auto it = mConnections.find(fd);
    if (it == mConnections.end()) return;
    Connection& c = *it->second;
    if (!c.PeerClosed) return;
    // A client that closed its side still gets the reply it is waiting for; then the connection ends.
    if (c.Now == Connection::State::Idle || c.Now == Connection::State::Reading ||
        c.Now == Connection::State::Draining) {
        Close(fd);
        return;
    }
    // Stops watching for input: epoll is level-triggered here and would report the end of the
    // stream on every wait until the reply is done.
    epoll_event ev{};
    ev.events = c.WantsOut ? EPOLLOUT : 0;
    ev.data.u64 = static_cast<uint64_t>(fd);
    ::epoll_ctl(mEpollFd, EPOLL_CTL_MOD, fd, &ev);
}

// Answers from the loop thread without a worker, by the same path as a handler's result. Finish
// writes at once and may close the connection, so `c` must not be used after this returns.
void HttpFront::Reply(Connection& c, int status, const std::string& text, bool close)
{
    Done d{c.Fd, c.Serial, {}, {}, close};
    d.Response.Status = status;
    d.Response.ContentType = "text/plain; charset=utf-8";
    d.Response.Body = text;
    c.Now = Connection::State::Busy;
    Finish(std::move(d));
}

// Called whenever bytes are added in the Reading state; returns without effect until enough are
// there. The head is parsed once and HeadersDone remembers it while the body arrives.
void HttpFront::Parse(Connection& c)
{
    if (!c.HeadersDone) {
        RequestHead h = RequestHead::Parse(c.In, c.Scanned, mLimits.MaxHeaderBytes, mLimits.MaxBodyBytes);
        if (h.Result == RequestHead::Outcome::NeedMore) return;
        if (h.Result == RequestHead::Outcome::Refused) return Reply(c, h.Status, h.Reason, true);
        c.Request = std::move(h.Request);
        c.Request.Peer = c.Peer;
        c.KeepAlive = h.KeepAlive;
        c.Head = c.Request.Method == "HEAD";
        if (h.BodyTooLarge) {
            // The handler answers in its own words; the unread body ends the connection.
            c.In.clear();
            c.Discard = true;
            c.HeadersDone = false;
            c.Now = Connection::State::Busy;
            {
                std::lock_guard lock(mJobMutex);
                mJobs.push_back({std::move(c.Request), {c.Fd, c.Serial}});
            }
            mJobReady.notify_one();
            return;
        }
        c.BodyLength = h.BodyLength;
        c.HeadersDone = true;
        c.BodyStart = h.HeadBytes;
        // Sent only if the client asked for it and part of the body is still missing; a client
        // that sent everything already has no need of it.
        if (c.BodyLength > 0 && c.In.size() < c.BodyStart + c.BodyLength && h.ExpectsContinue) {
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] auto sent = ::send(c.Fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
        }
    }
    // With a head of 120 bytes and a body of 30, this waits for 150 bytes, hands over bytes 120 to
    // 149 and erases all 150. What remains is the start of the next request, left alone until this
    // reply is sent, so replies keep the order of the requests.
    if (c.In.size() < c.BodyStart + c.BodyLength) return;
    c.Request.Body = c.In.substr(c.BodyStart, c.BodyLength);
    c.In.erase(0, c.BodyStart + c.BodyLength);
    c.HeadersDone = false;
    c.Now = Connection::State::Busy;
    {
        std::lock_guard lock(mJobMutex);
        mJobs.push_back({std::move(c.Request), {c.Fd, c.Serial}});
    }
    mJobReady.notify_one();
}

// Runs on each worker thread. It never touches a Connection: the job carries only the descriptor
// and serial, and Finish decides whether that connection still exists.
void HttpFront::Work()
{
    for (;;) {
        std::pair<HttpRequest, std::pair<int, uint64_t>> job;
        {
            std::unique_lock lock(mJobMutex);
            mJobReady.wait(lock, [&] { return !mJobs.empty() || !mRunning; });
            if (!mRunning) return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        Done d{job.second.first, job.second.second, {}, {}, false};
        try {
            mHandler(job.first, d.Response);
        } catch (const std::exception&) {
            d.Response = HttpResponse{};
            d.Response.Status = 500;
            d.Response.ContentType = "text/plain; charset=utf-8";
            d.Response.Body = "internal error";
        }
        // The body was not read as part of the request, so the stream has no usable position for a
        // next one.
        d.Close = job.first.BodyTooLarge;
        {
            std::lock_guard lock(mDoneMutex);
            mDone.push_back(std::move(d));
        }
        uint64_t one = 1;
        // Several writes may merge into one wakeup, which is why the loop takes the whole done
        // list each time.
        [[maybe_unused]] auto n = ::write(mWakeFd, &one, sizeof one);
    }
}

// Turns a result into the bytes to send and makes the first attempt to send them.
void HttpFront::Finish(Done d)
{
    auto it = mConnections.find(d.Fd);
    // The client may have gone while the handler ran, and a new connection may have its descriptor
    // number. The serial keeps the reply from reaching that stranger; the file has no other owner
    // left and is closed.
    if (it == mConnections.end() || it->second->Serial != d.Serial) {
        if (d.Response.FileFd >= 0) ::close(d.Response.FileFd);
        return;
    }
    Connection& c = *it->second;
    HttpResponse& res = d.Response;
    bool close = d.Close || !c.KeepAlive || c.PeerClosed;
    std::string head = "HTTP/1.1 " + std::to_string(res.Status) + " " + StatusText(res.Status) + "\r\n";
    if (!res.ContentType.empty()) head += "Content-Type: " + res.ContentType + "\r\n";
    // The body goes out first and the file part after it, so the length is their sum. A HEAD reply
    // states the same length but carries neither.
    int64_t fileLength = res.FileFd >= 0 ? res.FileLength : 0;
    head += "Content-Length: " + std::to_string(static_cast<int64_t>(res.Body.size()) + fileLength) + "\r\n";
    for (const auto& [name, value] : res.Headers) head += name + ": " + value + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    c.Out = std::move(head);
    if (!c.Head) c.Out += res.Body;
    c.OutPos = 0;
    c.FileFd = c.Head ? -1 : res.FileFd;
    if (c.Head && res.FileFd >= 0) ::close(res.FileFd);
    c.FileOffset = res.FileOffset;
    c.FileLeft = c.FileFd >= 0 ? res.FileLength : 0;
    c.CloseAfter = close;
    c.Now = Connection::State::Writing;
    // Covers the whole reply, file included; progress in Write does not extend it.
    c.Deadline = Clock::now() + std::chrono::seconds(mLimits.SendSeconds);
    Write(c);
}

// Sends as much as the socket takes, first Out and then the file, and is called again on EPOLLOUT
// for the rest. It may close the connection or go on to parse the next request.
void HttpFront::Write(Connection& c)
{
    if (c.Now != Connection::State::Writing) return;
    int fd = c.Fd;
    while (c.OutPos < c.Out.size()) {
        ssize_t n = ::send(fd, c.Out.data() + c.OutPos, c.Out.size() - c.OutPos, MSG_NOSIGNAL);
        if (n > 0) {
            c.OutPos += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close(fd);
        return;
    }
    while (c.OutPos >= c.Out.size() && c.FileLeft > 0) {
        off_t offset = c.FileOffset;
        // At most 1 MiB a call. The offset is passed in, so the file's own position is neither
        // used nor moved.
        ssize_t n = ::sendfile(fd, c.FileFd, &offset, static_cast<size_t>(std::min<int64_t>(c.FileLeft, 1 << 20)));
        if (n > 0) {
            c.FileOffset = offset;
            c.FileLeft -= n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close(fd); // the file shrank or the client went
        return;
    }
    bool pending = c.OutPos < c.Out.size() || c.FileLeft > 0;
    // EPOLLOUT is asked for only while something is left: an idle socket is nearly always writable
    // and would wake the loop without end.
    if (pending != c.WantsOut) {
        c.WantsOut = pending;
        epoll_event ev{};
        ev.events = (c.PeerClosed ? 0 : (EPOLLIN | EPOLLRDHUP)) | (pending ? EPOLLOUT : 0);
        ev.data.u64 = static_cast<uint64_t>(fd);
        ::epoll_ctl(mEpollFd, EPOLL_CTL_MOD, fd, &ev);
    }
    if (pending) return;
    if (c.FileFd >= 0) ::close(c.FileFd);
    // Reset so that Close does not close the number a second time, when it may already belong to
    // something else.
    c.FileFd = -1;
    c.Out.clear();
    if (c.CloseAfter) {
        if (c.PeerClosed) {
            Close(fd);
            return;
        }
        // The client may still be sending what was not read (a refused body): take it in and drop
        // it for a moment, so that the reply is not lost to a reset.
        ::shutdown(fd, SHUT_WR);
        c.In.clear();
        c.Now = Connection::State::Draining;
        c.Deadline = Clock::now() + std::chrono::seconds(2);
        return;
    }
    c.Now = Connection::State::Idle;
    c.Deadline = Clock::now() + std::chrono::seconds(mLimits.IdleSeconds);
    if (!c.In.empty()) {
        // A pipelined request was already read.
        c.Now = Connection::State::Reading;
        c.Deadline = Clock::now() + std::chrono::seconds(mLimits.RequestSeconds);
        Parse(c);
    }
}

// Frees the connection, so references to it are invalid afterwards. An unknown descriptor is
// ignored.
void HttpFront::Close(int fd)
{
    auto it = mConnections.find(fd);
    if (it == mConnections.end()) return;
    Connection& c = *it->second;
    if (c.FileFd >= 0) ::close(c.FileFd);
    auto count = mPerAddress.find(c.Peer);
    if (count != mPerAddress.end() && --count->second <= 0) mPerAddress.erase(count);
    ::epoll_ctl(mEpollFd, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    mConnections.erase(it);
    // A zero mResumeAt means the pause came from the connection cap, and the slot just freed ends
    // it; otherwise the timed retry in Loop does.
    if (!mAccepting && mResumeAt == Clock::time_point{} && static_cast<int>(mConnections.size()) < mCap)
        ResumeAccepting();
}

void HttpFront::Sweep()
{
    auto now = Clock::now();
    std::vector<int> late;
    // Busy connections are passed over, so a slow handler does not cost the client its reply. The
    // late ones are gathered first because Close erases from the map being walked.
    for (auto& [fd, c] : mConnections)
        if (c->Now != Connection::State::Busy && now >= c->Deadline) late.push_back(fd);
    // A request still arriving at its deadline, an idle kept connection, or a reply not taken: dropped.
    for (int fd : late) Close(fd);
}

} // namespace rp::server
