// Web calls against real loopback peers: whatever fails, the pupil reads a Chinese tip that says
// what to do, and the client's own English stays in the log.

#include "FormFixture.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "framework/ZeltoOtherComponent.h"
#include "network/HttpComponent.h"
#include "network/protos/CourseProtos.h"
#include "network/replies/ReplyRecords.h"
#include "support/RecordingServer.h"
#include "ui/UIFormId.h"
#include "ui/WebReply.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace rp::test {
namespace {

// Binds a loopback port and lets it go again: a connection there is refused.
int RefusingPort()
{
    // The zeroed address leaves the port at 0, which asks the kernel for any free one. getsockname
    // must therefore run after bind, to learn the choice, and before close. Without a listen call
    // the socket never accepts anything.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Accepts every connection and closes it before a byte of reply.
class ClosingPeer {
public:
    // The socket is already listening when the constructor returns, so Port() is valid and a
    // client can connect at once, even if the thread has not reached accept yet.
    ClosingPeer()
    {
        mListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
        listen(mListen, 4);
        // The thread works on this object through the captured pointer, so the destructor has to
        // join it before the members go.
        mThread = std::thread([this] {
            while (!mStop) {
                const int c = accept(mListen, nullptr, nullptr);
                // A negative result ends the thread; this is also how it leaves once the
                // destructor shuts the listening socket down.
                if (c < 0) return;
                close(c);
            }
        });
    }
    ~ClosingPeer()
    {
        // The order matters: the flag stops another round, shutdown wakes an accept that is
        // blocking, and only then can join return. A std::thread destroyed while still joinable
        // would terminate the process.
        mStop = true;
        shutdown(mListen, SHUT_RDWR);
        close(mListen);
        mThread.join();
    }
    int Port() const { return mPort; }

private:
    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// A screen stand-in that owns its web calls.
class Asker : public ZeltoOtherComponent {
public:
    int Replies = 0;
    int Failures = 0;
    ReplyFailure Last;
};

// Ask sends one call and its handlers write the outcome into the Asker; WaitFor runs frames until
// the test sees the counter it expects, and Tip then reads what the pupil would see.
class WebReplyTest : public FormFixture {
protected:
    Asker* MakeAsker() { return Node::Create("Asker")->AddComponent<Asker>(); }

    // The base address is set before the send so that the call goes to the test's own peer. The
    // handlers capture nothing and receive the Asker as an argument, so they hold no pointer to an
    // owner that may be destroyed before the reply.
    void Ask(Asker* asker, const std::string& base)
    {
        UI().Svc().Http->WebAccountUrl = base;
        MidiSettingGetProto proto;
        proto.UserId = 7;
        SendForReply<RetMidiSettingGetProto>(
            proto, asker, [](Asker& a, const RetMidiSettingGetProto&) { ++a.Replies; },
            [](Asker& a, const ReplyFailure& failure) {
                ++a.Failures;
                a.Last = failure;
                ShowReplyFailure(a.Svc(), failure);
            });
    }

    std::string Tip()
    {
        UIFormBase* tip = Open(UIFormId::UITip);
        Node* n = tip ? tip->GetNode()->Find("Toast/TxtContent") : nullptr;
        Text* t = n ? n->GetComponent<Text>() : nullptr;
        return t ? t->Content() : "<none>";
    }

    // The peers answer in real time: frames with a short real pause between them, up to 5 s.
    bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 1000 && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more after the loop, so a condition met by the very last frame still counts.
        return done();
    }
};

TEST_F(WebReplyTest, TransportFailuresShowWhatToDoInChineseAndLogTheCause)
{
    // Stays alive for the whole loop, because the second address points at its port.
    ClosingPeer closing;
    const std::string bases[] = {"http://127.0.0.1:" + std::to_string(RefusingPort()),
                                 "http://127.0.0.1:" + std::to_string(closing.Port())};
    for (const std::string& base : bases) {
        SCOPED_TRACE(base);
        // Both passes look for the same request path in the log, so the first pass's error line
        // must not satisfy the second.
        ClearLog();
        Asker* asker = MakeAsker();
        Ask(asker, base);
        ASSERT_TRUE(WaitFor([&] { return asker->Failures == 1; }));
        EXPECT_EQ(asker->Replies, 0);
        EXPECT_EQ(asker->Last.Why, ReplyFailure::Cause::Transport);
        ASSERT_TRUE(WaitOpen(UIFormId::UITip));
        Frames(1);
        EXPECT_EQ(Tip(), "网络连接失败，请检查网络后重试");
        // libcurl's English reaches the log, never the screen.
        const auto errors = Errors();
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
            return e.find("/vq/game/midi/config") != std::string::npos;
        }));
        // The tip has to expire before the next address is tried, or WaitOpen would succeed on the
        // old tip.
        mHost->RunFor(UI().WebTipSeconds + 0.5f);
        ASSERT_FALSE(UI().Manager().IsOpen(UIFormId::UITip));
        Node::Destroy(asker->GetNode());
        Frames(1);
    }
}

TEST_F(WebReplyTest, TheServersRefusalShowsItsCodeAndAnUnreadableReplyItsOwnText)
{
    RecordingServer server;
    struct Case {
        const char* Body;
        ReplyFailure::Cause Why;
        const char* Shown;
    };
    // The first body is valid JSON that reports error 4003, so the cause is Refused; the second is
    // not JSON at all, so it is Unreadable.
    for (const Case& c :
         {Case{R"({"HasError":true,"ErrorCode":4003})", ReplyFailure::Cause::Refused, "请求已过期，请校准手机时间"},
          Case{"<html>", ReplyFailure::Cause::Unreadable, "服务器的回复无法读取，请稍后重试"}}) {
        SCOPED_TRACE(c.Body);
        // Replaced before each Ask, so the call is answered with the body of the current case.
        server.SetHandler(
            [&](const httplib::Request&, httplib::Response& res) { res.set_content(c.Body, "application/json"); });
        Asker* asker = MakeAsker();
        Ask(asker, server.Base());
        ASSERT_TRUE(WaitFor([&] { return asker->Failures == 1; }));
        EXPECT_EQ(asker->Last.Why, c.Why);
        ASSERT_TRUE(WaitOpen(UIFormId::UITip));
        Frames(1);
        EXPECT_EQ(Tip(), c.Shown);
        mHost->RunFor(UI().WebTipSeconds + 0.5f);
        Node::Destroy(asker->GetNode());
        Frames(1);
    }
}

TEST_F(WebReplyTest, AReplyIsReadForItsOwnerAndDroppedOnceTheOwnerIsGone)
{
    RecordingServer server;
    server.SetHandler([](const httplib::Request&, httplib::Response& res) {
        // Value is itself a string of JSON, hence the escaped quotes: the record with delayValue
        // 12 sits one level inside the envelope.
        res.set_content(R"({"HasError":false,"Value":"{\"delayValue\":12}"})", "application/json");
    });
    Asker* kept = MakeAsker();
    Ask(kept, server.Base());
    ASSERT_TRUE(WaitFor([&] { return kept->Replies == 1; }));
    EXPECT_EQ(kept->Failures, 0);

    Asker* gone = MakeAsker();
    Ask(gone, server.Base());
    // No frame runs between sending and destroying, so the owner goes while its call is still
    // outstanding.
    Node::Destroy(gone->GetNode());
    Asker* after = MakeAsker();
    Ask(after, server.Base());
    // The later call's reply comes after the dropped one's: nothing of the gone owner was touched.
    ASSERT_TRUE(WaitFor([&] { return after->Replies == 1; }));
    // Three requests arrived, so the dropped call was really sent; the closed tip shows that it
    // was not reported as a failure either.
    EXPECT_EQ(server.Seen().size(), 3u);
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UITip));
}

} // namespace
} // namespace rp::test
