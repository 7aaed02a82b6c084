// Redirects: web API calls follow none, so a log-on form never travels to another host; asset
// downloads follow a few, over http(s) only.

#include "platform/http/CurlHttpClient.h"
#include "support/RecordingServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace rp::test {
namespace {

// Points an HTTP client at recording servers whose handlers answer with redirects, then judges the
// outcome both by the response and by the requests the servers saw. Each test installs a handler,
// builds a request and passes it to Run, which polls the client until the operation is done. The
// recorded requests matter as much as the response, since a followed redirect shows up as an extra
// request.
class RedirectTest : public ::testing::Test {
protected:
    HttpResponse Run(HttpRequest request)
    {
        // The operation is driven to its end by polling the client here; the 20-second limit makes
        // a stalled transfer fail the test instead of hanging it.
        AsyncOp<HttpResponse> op = mClient.Send(std::move(request));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!op.IsDone() && std::chrono::steady_clock::now() < deadline) {
            mClient.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(op.IsDone());
        // Result is read only from a finished operation. Otherwise the caller gets an error
        // response, and the failed expectation above has already marked the test.
        return op.IsDone() ? op.Result() : HttpResponse{true, 0, "not done", {}};
    }

    static HttpRequest Get(const std::string& url, HttpRequest::Redirects follow)
    {
        HttpRequest r;
        r.Url = url;
        r.Follow = follow;
        return r;
    }

    RecordingServer mApi, mOther;
    CurlHttpClient mClient;
};

TEST_F(RedirectTest, AWebCallFollowsNoRedirectAndItsFormStaysWithTheServer)
{
    const std::string elsewhere = mOther.Base() + "/collect";
    // When followed, 307 and 308 repeat the method and the body, so they would carry the form
    // along; the other three commonly turn a POST into a GET.
    for (int status : {301, 302, 303, 307, 308}) {
        mApi.SetHandler([&](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_header("Location", elsewhere);
        });
        // Follow is left unset, so this also pins the default of HttpRequest.
        HttpRequest logOn;
        logOn.Verb = HttpRequest::Method::Post;
        logOn.Url = mApi.Base() + "/api/logon";
        logOn.Body = "mobile=13800000000&Pwd=secret";
        const HttpResponse r = Run(std::move(logOn));
        EXPECT_TRUE(r.HasError) << status;
        EXPECT_EQ(r.Status, status);
        EXPECT_TRUE(r.Body.empty()) << status;
    }
    EXPECT_TRUE(mOther.Seen().empty()) << "the form reached another host";
}

TEST_F(RedirectTest, AnAssetFollowsUpToThreeRedirects)
{
    mApi.SetHandler([&](const httplib::Request& req, httplib::Response& res) {
        // The first request has no hop and counts as 0; the redirects then lead to hop 1, 2 and 3,
        // and hop 3 gets the song: three redirects, four requests.
        const int hop = req.has_param("hop") ? std::stoi(req.get_param_value("hop")) : 0;
        if (hop < 3) {
            res.status = 302;
            res.set_header("Location", mApi.Base() + "/song.mp3?hop=" + std::to_string(hop + 1));
        } else {
            res.set_content("song", "audio/mpeg");
        }
    });
    const HttpResponse ok = Run(Get(mApi.Base() + "/song.mp3", HttpRequest::Redirects::Assets));
    EXPECT_FALSE(ok.HasError) << ok.ErrorText;
    EXPECT_EQ(ok.Body, "song");

    // A loop ends after the third hop instead of running until the time-out.
    mApi.SetHandler([&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", mApi.Base() + "/loop");
    });
    // The same server has already answered the first half of the test, so the loop is counted as a
    // difference.
    const size_t before = mApi.Seen().size();
    const HttpResponse loop = Run(Get(mApi.Base() + "/loop", HttpRequest::Redirects::Assets));
    EXPECT_TRUE(loop.HasError);
    EXPECT_EQ(mApi.Seen().size() - before, 4u); // the first request and three hops
}

TEST_F(RedirectTest, AnAssetIsNotFetchedOverAnotherScheme)
{
    for (const char* target : {"ftp://127.0.0.1:1/song.mp3", "file:///etc/passwd", "gopher://127.0.0.1:1/"}) {
        mApi.SetHandler([&](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", target);
        });
        const HttpResponse r = Run(Get(mApi.Base() + "/song.mp3", HttpRequest::Redirects::Assets));
        EXPECT_TRUE(r.HasError) << target;
        EXPECT_TRUE(r.Body.empty()) << target;
    }
}

} // namespace
} // namespace rp::test
