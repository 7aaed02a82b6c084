#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace rp::server {

struct HttpRequest {
    std::string Method;                         // "GET", "POST", "HEAD", …
    std::string Path;                           // percent-decoded, without the query
    std::string Query;                          // raw, after "?"
    std::map<std::string, std::string> Headers; // names in lower case
    std::string Body;
    std::string Peer;          // the client's address
    bool BodyTooLarge = false; // the body was over the limit and was not read

    std::string Header(const std::string& lowerName) const
    {
        auto it = Headers.find(lowerName);
        return it == Headers.end() ? std::string() : it->second;
    }
};

struct HttpResponse {
    int Status = 200;
    std::string ContentType;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
    // A file part sent after the body straight from the file (sendfile); the file is opened by the handler.
    int FileFd = -1;
    int64_t FileOffset = 0;
    int64_t FileLength = 0;
};

// The HTTP/1.1 front of the server: one event loop owns every connection and reads each request
// whole (headers and body) within a deadline; only complete requests reach the handler threads,
// so slow or idle clients hold no thread. Connections are capped per address and in all, a reply
// that the client does not take within its deadline is dropped, and keep-alive connections idle
// past their time are closed.
class HttpFront {
public:
    struct Limits {
        size_t MaxHeaderBytes = 16 * 1024;
        size_t MaxBodyBytes = 4 * 1024 * 1024;
        int RequestSeconds = 10;   // from a request's first byte to its last
        int IdleSeconds = 5;       // between requests on a kept connection
        int SendSeconds = 20;      // for a reply to leave
        int PerAddress = 64;       // open connections of one client address
        int MaxConnections = 8192; // lowered at start to fit the descriptor limit
        int ReservedFds = 384;     // kept for storage, files being sent and the game channel
        int HandlerThreads = 16;
    };
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    HttpFront(Limits limits, Handler handler);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds host:port (0 picks a free one). False on failure, with ListenError() saying why.
    bool Listen(const std::string& host, int port);
    // Serves a listening socket bound by a supervisor and shared by its workers; takes this copy.
    void Adopt(int listenFd);
    int Port() const { return mPort; }
    const std::string& ListenError() const { return mListenError; }
    // Open connections at most, after fitting the descriptor limit (known once started).
    int ConnectionCap() const { return mCap; }
    void Start();
    void Stop();

    static std::string StatusText(int status);

private:
    struct Connection;
    struct Done {
        int Fd;
        uint64_t Serial;
        std::string Head;
        HttpResponse Response;
        bool Close;
    };

    void Loop();
    void Accept();
    void Read(int fd);
    void Parse(Connection& c);
    void Write(Connection& c);
    void Finish(Done done);
    void Close(int fd);
    void Sweep();
    void PauseAccepting(bool full);
    void ResumeAccepting();
    void Work();
    void Reply(Connection& c, int status, const std::string& text, bool close);

    Limits mLimits;
    Handler mHandler;
    int mListenFd = -1;
    int mEpollFd = -1;
    int mWakeFd = -1;
    int mPort = 0;
    std::string mListenError;
    int mCap = 0;
    int mPerAddressCap = 0;
    bool mAccepting = false;
    bool mFullLogged = false;
    std::chrono::steady_clock::time_point mResumeAt{}; // after running out of descriptors
    std::atomic<bool> mRunning{false};
    std::thread mLoop;
    std::unordered_map<int, std::unique_ptr<Connection>> mConnections;
    std::unordered_map<std::string, int> mPerAddress;
    uint64_t mNextSerial = 0;

    std::mutex mJobMutex;
    std::condition_variable mJobReady;
    std::deque<std::pair<HttpRequest, std::pair<int, uint64_t>>> mJobs;
    std::vector<std::thread> mWorkers;

    std::mutex mDoneMutex;
    std::vector<Done> mDone;
};

} // namespace rp::server
