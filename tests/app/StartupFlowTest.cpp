// The whole app headless on a virtual clock: launch against a scripted web API, preload of the
// built tables with its progress events, and the log-on form.

#include "AppTestKit.h"
#include "app/AppRunner.h"
#include "engine/Node.h"
#include "engine/Log.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "network/CacheComponent.h"
#include "network/HttpComponent.h"
#include "platform/http/FakeHttpClient.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rp {
namespace {

using test::kInitReply;

// Starts a real AppRunner on the built data with a fake HTTP client that gives one fixed reply,
// then steps frames by hand and checks the procedure state, the events and the log. Start swaps
// the client in before the first frame and adds the listeners after it, since the event hub is
// reachable only then. Recorders write event ids and progress values into the fixture in the order
// they arrive, and the tests read the sequence from there.
class StartupFlowTest : public ::testing::Test {
protected:
    void Start(HttpResponse reply)
    {
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mUserDir.Path();
        mApp = std::make_unique<AppRunner>(options);
        ASSERT_TRUE(mApp->Start());
        // Keeps a copy of each request for the tests and gives the same reply to all of them,
        // whatever the address.
        auto fake = std::make_unique<FakeHttpClient>([this, reply](const HttpRequest& r) {
            mRequests.push_back(r);
            return reply;
        });
        // Before the first frame: the hub's properties are not filled yet.
        mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>()->SetClient(std::move(fake));
        // The hub's properties are filled on the first frame.
        mApp->StepFrame();
        CommonEvent* events = GameEntry::Event->CommonEvent;
        for (uint16_t id :
             {SysEventId::LaunchError, SysEventId::LoadDataTableComplete, SysEventId::LoadOneDataTabelComplete,
              SysEventId::PreloadBegin, SysEventId::PreloadComplete, SysEventId::PreloadUpdate}) {
            // Held through a pointer so that a recorder's address, which the listener list is
            // given, stays the same when the vector grows.
            mRecorders.push_back(std::make_unique<Recorder>(Recorder{this, id}));
            events->AddEventListener(id, mRecorders.back().get(), &Recorder::On);
        }
    }

    struct Recorder {
        StartupFlowTest* Test;
        uint16_t Id;
        void On(const EventUserData& d)
        {
            Test->mEvents.push_back(std::to_string(Id));
            // Params may be null, so it is tested before the progress value is read.
            if (Id == SysEventId::PreloadUpdate && d.Params()) Test->mProgress.push_back(d.Params()->FloatParam1);
        }
    };
    // Declared before mApp and so destroyed after it: the app's event hub was given raw pointers
    // to these.
    std::vector<std::unique_ptr<Recorder>> mRecorders;

    ProcedureState State() const { return GameEntry::Procedure->CurrProcedureState(); }

    // In the test that restarts the app in a loop this is a second Stop on the last app, so Stop
    // has to bear being repeated. The pointer is null if a test never called Start.
    void TearDown() override
    {
        if (mApp) mApp->Stop();
    }

    test::ScratchDir mUserDir{"rp-app-user"}; // outlives the app
    std::unique_ptr<AppRunner> mApp;
    std::vector<HttpRequest> mRequests;
    std::vector<std::string> mEvents;
    std::vector<float> mProgress;
};

TEST_F(StartupFlowTest, LaunchPreloadAndLogOn)
{
    Start(HttpResponse{false, 200, {}, kInitReply});
    const float dt = 1.f / 60.f;
    ASSERT_EQ(mRequests.size(), 0u) << "the launch request is queued on the first frame and starts on the next";
    // Start has already stepped one frame. The limit of 1000 frames, about 16.7 s at 60 a second,
    // ends the loop if the flow gets stuck.
    int frames = 1;
    while (State() != ProcedureState::LogOn && frames < 1000) {
        mApp->StepFrame();
        ++frames;
    }
    ASSERT_EQ(State(), ProcedureState::LogOn);
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_NE(mRequests[0].Url.find("/api_v2/init"), std::string::npos);
    EXPECT_NE(mRequests[0].Body.find("ChannelId=1&InnerVersion=1&"), std::string::npos) << mRequests[0].Body;

    // The reply went into the session.
    EXPECT_EQ(GameEntry::Data->Sys()->ServerTime, 1800000000);
    EXPECT_EQ(GameEntry::Data->Sys()->CurrChannelConfig().SourceUrl, "http://127.0.0.1:9/assets/");
    EXPECT_EQ(GameEntry::Data->Sys()->CurrChannelConfig().InnerVersion, 7);

    // Nine tables, then one 1102 right after the ninth.
    EXPECT_EQ(mApp->LoadedTables().size(), 9u);
    const auto first1103 = std::find(mEvents.begin(), mEvents.end(), "1103");
    ASSERT_NE(first1103, mEvents.end());
    EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), "1102"), 1);
    // Progress events fall between the table events, so they are filtered out before the order is
    // checked.
    std::vector<std::string> tableEvents;
    for (auto& e : mEvents)
        if (e == "1103" || e == "1102") tableEvents.push_back(e);
    EXPECT_EQ(tableEvents.size(), 10u);
    EXPECT_EQ(tableEvents.back(), "1102");

    // The bar: a small first step, steady 40 a second, exactly 100 last, then 1206 in the same frame.
    EXPECT_EQ(mEvents.front(), "1204");
    ASSERT_GE(mProgress.size(), 3u);
    // At 40 a second, one frame of 1/60 s moves the bar by about 0.667.
    EXPECT_NEAR(mProgress.front(), 40.f * dt, 1e-4);
    // Stops short of the last value, which is checked on its own as exactly 100.
    for (size_t i = 1; i + 1 < mProgress.size(); ++i) EXPECT_GE(mProgress[i], mProgress[i - 1]);
    EXPECT_FLOAT_EQ(mProgress.back(), 100.f);
    EXPECT_EQ(mEvents.back(), "1206");
    EXPECT_EQ(mEvents[mEvents.size() - 2], "1205");
    // 99 takes about 2.5 s at 40 a second, then the bar holds until a second after the last table.
    EXPECT_GE(frames, static_cast<int>(2.45f / dt));

    EXPECT_EQ(GameEntry::UI->RequestedForms(), std::vector<int32_t>{UIFormId::UILogOn});
}

TEST_F(StartupFlowTest, DownloadsLiveInTheRunsUserFolder)
{
    Start(HttpResponse{false, 200, {}, kInitReply});
    auto* cache = mApp->EntryNode()->Find("Cache")->GetComponent<CacheComponent>();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(std::filesystem::path(cache->CachePath()), mApp->Options().UserDir / "Cache");
}

TEST_F(StartupFlowTest, ATransportErrorIsALaunchErrorAndTheFlowStays)
{
    Start(HttpResponse{true, 0, "Couldn't connect to server", {}});
    mApp->StepFrames(10);
    EXPECT_TRUE(mApp->LaunchFailed());
    EXPECT_EQ(State(), ProcedureState::Launch);
    // The whole list is compared, so the error must be raised once over the ten frames and no
    // preload event may follow.
    EXPECT_EQ(mEvents, std::vector<std::string>{"1201"});
}

TEST_F(StartupFlowTest, AnEnvelopeErrorOrAnUnreadableReplyIsALaunchError)
{
    // Three ways to fail: an error flagged in the envelope, a body that is not JSON, and a good
    // envelope whose inner ServerTime is not a number.
    for (const char* body : {R"({"HasError":true,"ErrorCode":4001})", "<html>",
                             R"({"HasError":false,"Value":"{\"ServerTime\":\"x\"}"})"}) {
        SCOPED_TRACE(body);
        Start(HttpResponse{false, 200, {}, body});
        mApp->StepFrames(10);
        EXPECT_TRUE(mApp->LaunchFailed());
        EXPECT_EQ(State(), ProcedureState::Launch);
        // The app stops before its recorders are freed, because it was given pointers to them. The
        // events are cleared so that the next round starts from an empty list.
        mApp->Stop();
        mEvents.clear();
        mRecorders.clear();
    }
}

TEST_F(StartupFlowTest, AnEmptyReplyValueIsAppliedWithDefaults)
{
    // An empty Value is no error: the flow moves on to Preload and the server time stays 0.
    Start(HttpResponse{false, 200, {}, R"({"HasError":false,"Value":""})"});
    mApp->StepFrames(10);
    EXPECT_FALSE(mApp->LaunchFailed());
    EXPECT_EQ(State(), ProcedureState::Preload);
    EXPECT_EQ(GameEntry::Data->Sys()->ServerTime, 0);
}

TEST_F(StartupFlowTest, SameStateIsIgnoredAndLeavingTheGameOpensTheGameList)
{
    Start(HttpResponse{false, 200, {}, kInitReply});
    mApp->StepFrames(5);
    GameEntry::Procedure->ChangeState(ProcedureState::WorldMap);
    // Starts after the first change to WorldMap, so that entry is not in the capture.
    Log::Capture capture;
    GameEntry::Procedure->ChangeState(ProcedureState::WorldMap);
    // Checked before the steps below, which enter WorldMap again while the same capture is still
    // running.
    EXPECT_FALSE(capture.Contains("OnLeave->ProcedureWorldMap"));
    EXPECT_FALSE(capture.Contains("OnEnter->ProcedureWorldMap"));

    GameEntry::Data->Cache()->CourseLevelId = 3;
    GameEntry::Procedure->ChangeState(ProcedureState::GameLevel);
    GameEntry::Procedure->ChangeState(ProcedureState::WorldMap);
    ASSERT_FALSE(GameEntry::UI->RequestedForms().empty());
    // Only the last requested form matters, since the earlier state changes may have asked for
    // others.
    EXPECT_EQ(GameEntry::UI->RequestedForms().back(), UIFormId::UIGameList);
    EXPECT_TRUE(capture.Contains("OnEnter->ProcedureGameLevel"));
}

} // namespace
} // namespace rp
