// The queue's order and timing, failures, the loading form and the log lines.

#include "NetworkFixture.h"
#include "engine/Log.h"
#include "network/HttpManager.h"
#include "network/HttpRoutine.h"
#include "network/protos/AccountProtos.h"
#include "platform/http/FakeHttpClient.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rp::test {
namespace {

// Binds to port 0, which lets the system choose an unused port, reads the choice back with
// getsockname and closes the socket so that nothing listens there.
int FreePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind picks the port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// `size` zero bytes as one gzip member: a few kilobytes that inflate to megabytes.
std::string GzipOfZeros(size_t size)
{
    // Zeroing the stream leaves its allocator pointers null, which tells zlib to use its own, and
    // avail_in at 0, so the loop below starts by loading input.
    z_stream z{};
    // 15 is the largest window, and adding 16 asks for a gzip header and trailer instead of the
    // zlib ones, to match the Content-Encoding the test sends.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buf[1 << 14];
    // The same 1 MiB block of zeros is fed over and over, so 64 MiB of input takes 64 rounds
    // without ever being held in memory whole.
    for (size_t left = size; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0) {
            const size_t n = std::min(left, zeros.size());
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = static_cast<uInt>(n);
            left -= n;
        }
        // A full output buffer may mean that deflate has more to give, so it is called again until
        // it leaves room. By then it has also consumed all its input.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, Z_NO_FLUSH);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
    }
    int rc;
    // Z_FINISH writes what deflate still holds and then the gzip trailer; it may need several
    // buffers, so it repeats until Z_STREAM_END.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = deflate(&z, Z_FINISH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    return out;
}

// Tests here work in one of two ways. Those that call UseFake swap in a client that answers
// without a network, so they can count exact frames with Frame. The others keep the component's
// own client, talk to real sockets and wait with StepUntil, since the number of frames then
// depends on real time.
class PipelineTest : public NetworkTest {
protected:
    FakeHttpClient* UseFake()
    {
        auto fake = std::make_unique<FakeHttpClient>([](const HttpRequest&) {
            return HttpResponse{false, 200, {}, "ok"};
        });
        // The raw pointer is taken before the move because the component owns the client
        // afterwards. It is good for reading Sent as long as that client stays installed.
        FakeHttpClient* raw = fake.get();
        mHttp->SetClient(std::move(fake));
        return raw;
    }
    void Frame() { mHost->Step(1.f / 60.f); }
};

// A request takes two frames with the fake client: one to start it and one to complete it and run
// its handler. Two queued requests therefore need four frames, with starts on the first and third.
TEST_F(PipelineTest, OneRequestAtATimeAndAtMostOneStartedAFrame)
{
    FakeHttpClient* fake = UseFake();
    std::vector<std::string> handled;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/a", [&](HttpCallBackArgs&) { handled.push_back("a"); }, HttpMethod::Get, ReplyKind::Record,
        nullptr);
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/b", [&](HttpCallBackArgs&) { handled.push_back("b"); }, HttpMethod::Get, ReplyKind::Record,
        nullptr);
    EXPECT_EQ(fake->Sent.size(), 0u) << "queueing sends nothing";

    Frame(); // a starts
    ASSERT_EQ(fake->Sent.size(), 1u);
    EXPECT_EQ(fake->Sent[0].Url, mServer.Base() + "/a");
    Frame(); // a completes; its handler runs; b may start only on a later frame
    EXPECT_EQ(handled, std::vector<std::string>{"a"});
    Frame();
    ASSERT_EQ(fake->Sent.size(), 2u);
    EXPECT_EQ(fake->Sent[1].Url, mServer.Base() + "/b");
    Frame();
    EXPECT_EQ(handled, (std::vector<std::string>{"a", "b"}));
}

// Frame 1 starts /first and frame 2 runs its handler, which queues /second. Frame 3 starts /second
// and frame 4 runs its handler.
TEST_F(PipelineTest, AHandlerThatQueuesARequestDoesNotWaitBehindItself)
{
    FakeHttpClient* fake = UseFake();
    bool second = false;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/first",
        [&](HttpCallBackArgs&) {
            mHttp->SendDataNoneBlocking(
                mServer.Base() + "/second", [&](HttpCallBackArgs&) { second = true; }, HttpMethod::Get,
                ReplyKind::Record, nullptr);
        },
        HttpMethod::Get, ReplyKind::Record, nullptr);
    Frame();
    Frame();
    // The finished request must have let go of the current slot even though its handler queued
    // another; a slot still held would keep /second waiting behind it.
    EXPECT_EQ(mHttp->Manager()->CurrentRoutine(), nullptr);
    Frame();
    EXPECT_EQ(fake->Sent.size(), 2u);
    Frame();
    EXPECT_TRUE(second);
}

// Both requests use SendData, which goes through the loading-form hooks. The exception from the
// first handler must end up in the log, and the form must still close before the second request
// opens it again, which the order in Events shows.
TEST_F(PipelineTest, AFailingHandlerStopsNeitherTheQueueNorClosesTheFormLate)
{
    UseFake();
    bool next = false;
    mHttp->SendData(
        mServer.Base() + "/boom", [](HttpCallBackArgs&) { throw std::runtime_error("bad reply"); }, HttpMethod::Get,
        ReplyKind::Record, nullptr);
    mHttp->SendData(
        mServer.Base() + "/next", [&](HttpCallBackArgs&) { next = true; }, HttpMethod::Get, ReplyKind::Record, nullptr);
    // Capturing starts before the frames because the handler throws inside one of them. Six frames
    // leave some to spare for two requests.
    Log::Capture capture;
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(next);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad reply"));
    EXPECT_EQ(Events, (std::vector<std::string>{"open-loading", "close-loading", "open-loading", "close-loading"}));
}

TEST_F(PipelineTest, ErrorStatusGivesTheClientsTextNotTheBody)
{
    mServer.SetHandler([](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("secret page body", "text/plain");
    });
    HttpCallBackArgs seen;
    bool called = false;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/missing",
        [&](HttpCallBackArgs& a) {
            // The arguments are copied out so that they can be checked after the handler has
            // returned.
            seen = a;
            called = true;
        },
        HttpMethod::Get, ReplyKind::Record, nullptr);
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_TRUE(seen.HasError);
    // On an error Value holds the client's own message, which names the status, while Data stays
    // empty and the server's page reaches neither.
    EXPECT_NE(seen.Value.find("404"), std::string::npos) << seen.Value;
    EXPECT_EQ(seen.Value.find("secret page body"), std::string::npos);
    EXPECT_TRUE(seen.Data.empty());
}

TEST_F(PipelineTest, RefusedConnectionIsATransportError)
{
    // A port that was just free: nothing listens there.
    const int port = FreePort();
    HttpCallBackArgs seen;
    bool called = false;
    mHttp->SendDataNoneBlocking(
        "http://127.0.0.1:" + std::to_string(port) + "/x",
        [&](HttpCallBackArgs& a) {
            seen = a;
            called = true;
        },
        HttpMethod::Post, ReplyKind::Record, mHttp->TakeDictionary());
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_TRUE(seen.HasError);
    EXPECT_FALSE(seen.Value.empty());
}

// The server stays silent for 2.5 seconds against a stall limit of 1 second. The client has to
// give up during the sleep, because the sink.done() after it would end the reply normally and
// leave no error to find.
TEST_F(PipelineTest, AStalledServerEndsWithATransportError)
{
    mHttp->StallTimeoutSeconds = 1;
    mServer.SetHandler([](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            sink.done();
            return true;
        });
    });
    HttpCallBackArgs seen;
    bool called = false;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/slow",
        [&](HttpCallBackArgs& a) {
            seen = a;
            called = true;
        },
        HttpMethod::Get, ReplyKind::Record, nullptr);
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_TRUE(seen.HasError);
}

// The three replies reach the cap of 64 << 10, or 65536 bytes, by different routes. The first
// announces 1 MiB, the second gives no length, so only counting the received bytes can reveal it,
// and the third is small on the wire and passes the cap once inflated. The handler must get the
// error text and none of the body each time.
TEST_F(PipelineTest, AReplyPastTheCapIsATransportErrorAndIsNotKept)
{
    mHttp->MaxReplyBytes = 64 << 10;
    const std::string bomb = GzipOfZeros(64 << 20);
    // Makes sure that the compressed form is really small, so the third case is about the inflated
    // size.
    ASSERT_LT(bomb.size(), 256u << 10);
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> reply;
    };
    const Case cases[] = {
        {"plain body with its length",
         [](httplib::Response& res) { res.set_content(std::string(1 << 20, 'a'), "text/plain"); }},
        {"chunked body without a length",
         [](httplib::Response& res) {
             res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                 // Ends the body at 4 MiB, after 256 blocks of 16 KB, so the reply is finite even
                 // for a client that ignores the cap.
                 if (offset >= (4u << 20)) {
                     sink.done();
                     return true;
                 }
                 const std::string block(16 << 10, 'b');
                 return sink.write(block.data(), block.size());
             });
         }},
        {"gzip that inflates to 64 MB",
         [&bomb](httplib::Response& res) {
             res.set_header("Content-Encoding", "gzip");
             res.set_content(bomb, "application/octet-stream");
         }},
    };
    for (const Case& c : cases) {
        mServer.SetHandler([&c](const httplib::Request&, httplib::Response& res) { c.reply(res); });
        Log::Capture capture;
        HttpCallBackArgs seen;
        bool called = false;
        mHttp->SendDataNoneBlocking(
            mServer.Base() + "/big",
            [&](HttpCallBackArgs& a) {
                seen = a;
                called = true;
            },
            HttpMethod::Post, ReplyKind::Record, mHttp->TakeDictionary());
        ASSERT_TRUE(StepUntil([&] { return called; })) << c.name;
        EXPECT_TRUE(seen.HasError) << c.name;
        EXPECT_NE(seen.Value.find("larger than 65536 bytes"), std::string::npos) << c.name << ": " << seen.Value;
        EXPECT_TRUE(seen.Data.empty()) << c.name;
    }
}

TEST_F(PipelineTest, TheLogKeepsOnlyAShortPrintableHeadOfABody)
{
    // The body is 10 bytes of opening, 102400 of filler and 2 of closing, plus 8 NUL bytes, 102420
    // in all. The NULs go in at offset 20, near the start, so that they fall in the part a log
    // line would show.
    std::string body = "{\"Value\":\"";
    body += std::string(100 << 10, 'x');
    body += "\"}";
    body.insert(20, std::string(8, '\0'));
    mServer.SetHandler([&body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    Log::Capture capture;
    HttpCallBackArgs seen;
    bool called = false;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/long",
        [&](HttpCallBackArgs& a) {
            seen = a;
            called = true;
        },
        HttpMethod::Post, ReplyKind::Record, mHttp->TakeDictionary());
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_EQ(seen.Data.size(), body.size()) << "the handler gets the whole body";
    size_t logged = 0;
    // Adds up all captured lines, so the limit of 8 KB holds for the whole exchange and not just
    // for one line. The body's real size must still be logged as a number.
    for (const auto& line : capture.Lines()) {
        logged += line.Text.size();
        EXPECT_EQ(line.Text.find('\0'), std::string::npos);
    }
    EXPECT_LT(logged, 8u << 10);
    EXPECT_TRUE(capture.Contains(std::to_string(body.size()) + " bytes"));
}

TEST_F(PipelineTest, ADrippingServerEndsAtTheRequestTimeOut)
{
    // A few bytes a second never counts as stalled; only the whole-request time-out ends it.
    mHttp->RequestTimeoutSeconds = 1;
    // The provider runs on a server thread while the test sets the flag, hence the atomic. Sharing
    // ownership keeps the flag alive for a provider that is still running when the test body
    // returns.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    mServer.SetHandler([stop](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [stop](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // One byte every 300 ms, about three before the limit of 1 second. Returning false
            // once stop is set ends the reply, which otherwise would have no end.
            return !*stop && sink.write("x", 1);
        });
    });
    HttpCallBackArgs seen;
    bool called = false;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/drip",
        [&](HttpCallBackArgs& a) {
            seen = a;
            called = true;
        },
        HttpMethod::Get, ReplyKind::Record, nullptr);
    // The outcome is kept and stop is set before the assertion, because a failing ASSERT_TRUE
    // returns at once and would leave the server dripping.
    const bool ended = StepUntil([&] { return called; });
    *stop = true;
    ASSERT_TRUE(ended);
    EXPECT_TRUE(seen.HasError);
    EXPECT_FALSE(seen.Value.empty());
}

// Covers both directions: the password sent in the log-on fields and the one echoed in the reply.
// Only the logged text is masked; the handler must still receive the reply unchanged.
TEST_F(PipelineTest, PasswordsNeverReachTheLog)
{
    // The server echoes the password flat, or inside the record it sends as JSON text in Value.
    const char* replies[] = {
        R"({"IsSuccess":"1","Pwd":"echoed-secret"})",
        R"({"HasError":false,"Value":"{\"Mobile\":\"13800000000\",\"Pwd\":\"echoed-secret\"}"})",
    };
    for (const char* reply : replies) {
        mServer.SetHandler(
            [reply](const httplib::Request&, httplib::Response& res) { res.set_content(reply, "application/json"); });
        // A new capture for each reply, so lines from the first round cannot satisfy the checks of
        // the second.
        Log::Capture capture;
        bool called = false;
        AccountLogonProto logon;
        logon.Mobile = "13800000000";
        logon.Pwd = "hunter2-secret";
        logon.Send([&](HttpCallBackArgs& a) {
            called = true;
            EXPECT_NE(a.Value.find("echoed-secret"), std::string::npos) << "the handler sees the real reply";
        });
        ASSERT_TRUE(StepUntil([&] { return called; }));
        EXPECT_FALSE(capture.Contains("hunter2-secret"));
        EXPECT_FALSE(capture.Contains("echoed-secret")) << reply;
        // These three checks keep the test from passing on an empty log: both the sent and the
        // received message must be there, and the mobile number must stay readable. The first
        // reply holds no number, so in that round it has to come from the sent fields.
        EXPECT_TRUE(capture.Contains("发送消息:"));
        EXPECT_TRUE(capture.Contains("接收消息:"));
        EXPECT_TRUE(capture.Contains("13800000000"));
    }
}

TEST_F(PipelineTest, GetsCarryNoCommonFields)
{
    FakeHttpClient* fake = UseFake();
    // A GET may come without a handler and without a dictionary. Its URL must go out exactly as
    // given, with no body or headers added.
    mHttp->SendDataNoneBlocking(mServer.Base() + "/g?userId=1", nullptr, HttpMethod::Get, ReplyKind::Record, nullptr);
    Frame();
    ASSERT_EQ(fake->Sent.size(), 1u);
    EXPECT_EQ(fake->Sent[0].Verb, HttpRequest::Method::Get);
    EXPECT_EQ(fake->Sent[0].Url, mServer.Base() + "/g?userId=1");
    EXPECT_TRUE(fake->Sent[0].Body.empty());
    EXPECT_TRUE(fake->Sent[0].Headers.empty());
}

TEST_F(PipelineTest, ShutDownDropsQueuedRequestsWithoutCallingThem)
{
    UseFake();
    bool called = false;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/a", [&](HttpCallBackArgs&) { called = true; }, HttpMethod::Get, ReplyKind::Record, nullptr);
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/b", [&](HttpCallBackArgs&) { called = true; }, HttpMethod::Get, ReplyKind::Record, nullptr);
    // Starts /a and leaves /b in the queue, so the shutdown meets one request of each kind.
    Frame();
    mHttp->RunShutDown();
    // This is the frame in which /a would have completed, so a reply that outlived the shutdown
    // would show up here.
    Frame();
    EXPECT_FALSE(called);
}

TEST_F(PipelineTest, ShutDownGivesBackEveryRoutineAndDictionaryOnceAndReadyForReuse)
{
    UseFake();
    ClassObjectPool& pool = GameEntry::Pool->ClassObjectPool();
    bool called = false;
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/a", [&](HttpCallBackArgs&) { called = true; }, HttpMethod::Post, ReplyKind::Record,
        mHttp->TakeDictionary());
    mHttp->SendDataNoneBlocking(
        mServer.Base() + "/b", [&](HttpCallBackArgs&) { called = true; }, HttpMethod::Post, ReplyKind::Record,
        mHttp->TakeDictionary());
    Frame(); // /a is in flight (its dictionary is back), /b waits with its dictionary
    // The counts below rest on this state, so the test stops here if /a is not in flight.
    ASSERT_TRUE(mHttp->Manager()->CurrentRoutine() && mHttp->Manager()->CurrentRoutine()->IsBusy());
    // Counted while /a is in flight, so the shutdown should add two routines, one per request, but
    // only one dictionary: that of /a went back when it started, and /b still holds its own.
    const size_t routines = pool.IdleCount<HttpRoutine>();
    const size_t dicts = pool.IdleCount<FieldDictionary>();

    mHttp->RunShutDown();

    EXPECT_FALSE(called);
    EXPECT_EQ(pool.IdleCount<HttpRoutine>(), routines + 2);
    EXPECT_EQ(pool.IdleCount<FieldDictionary>(), dicts + 1);
    // The routine that was in flight carries its next request like a new one.
    std::vector<HttpRoutine*> taken;
    // Takes out as many routines as the pool should hold idle. The count alone cannot tell two
    // routines from one returned twice, but the pointers can.
    for (size_t i = 0; i < routines + 2; ++i) taken.push_back(pool.Dequeue<HttpRoutine>());
    for (HttpRoutine* routine : taken) {
        // A routine cut off in mid-transfer must have its busy state cleared before it is reused.
        // Each one then goes back, so the pool is left as it was found.
        EXPECT_FALSE(routine->IsBusy());
        pool.Enqueue(routine);
    }
    // Sorting puts equal pointers side by side, where adjacent_find sees them; reaching the end
    // means that all are different.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end()) << "a routine was given back twice";
}

} // namespace
} // namespace rp::test
