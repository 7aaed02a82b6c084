#pragma once

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rp::test {

// What the recording server saw of one request.
struct SeenRequest {
    std::string Method, Path, Query, Body, ContentType;
};

// An HTTP server in the test process on a free loopback port. It records every GET and POST and
// answers through the handler the test sets, or with an empty success envelope.
class RecordingServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    RecordingServer();
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    std::vector<SeenRequest> Seen() const;
    void SetHandler(Handler handler);

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    mutable std::mutex mLock;
    std::vector<SeenRequest> mSeen;
    Handler mHandler;
};

} // namespace rp::test
