/*
 * Serves HTTP on a background thread, noting each GET and POST before answering it. The server's
 * threads and the test share the request list and the handler, both guarded by one mutex.
 */
#include "support/RecordingServer.h"

#include <chrono>

namespace rp::test {

RecordingServer::RecordingServer()
{
    mServer.set_tcp_nodelay(true);
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
        SeenRequest seen{req.method, req.path, {}, req.body, req.get_header_value("Content-Type")};
        const auto q = req.target.find('?');
        if (q != std::string::npos) seen.Query = req.target.substr(q + 1);
        Handler handler;
        {
            // The handler is copied under the lock but called after it is released, so it may
            // itself call Seen or SetHandler without a deadlock.
            std::lock_guard lock(mLock);
            mSeen.push_back(seen);
            handler = mHandler;
        }
        if (handler)
            handler(req, res);
        else
            res.set_content(R"({"HasError":false})", "application/json");
    };
    mServer.Get(".*", record);
    mServer.Post(".*", record);
    mPort = mServer.bind_to_any_port("127.0.0.1");
    mThread = std::thread([this] { mServer.listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the join would hang.
    while (!mServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RecordingServer::~RecordingServer()
{
    // Stopping makes the listen call return, without which the join would never finish.
    mServer.stop();
    mThread.join();
}

std::vector<SeenRequest> RecordingServer::Seen() const
{
    std::lock_guard lock(mLock);
    return mSeen;
}

void RecordingServer::SetHandler(Handler handler)
{
    std::lock_guard lock(mLock);
    mHandler = std::move(handler);
}

} // namespace rp::test
