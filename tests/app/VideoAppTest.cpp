// The video screen in the whole app against the built tutorial video on the reference server:
// the start event, play and pause, the time label every 122 frames, seeking by the slider, the
// picture on screen, and the error dialog that closes the screen.

#include "AppTestKit.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"
#include "session/ProcedureComponent.h"
#include "shop/UIVideoForm.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

namespace rp::test {
namespace {

class VideoAppTest : public ::testing::Test {
protected:
    // `videoPath` on the test server; empty leaves the setting out, so the launch's asset address counts.
    void Start(const std::string& videoPath)
    {
        const std::string video =
            videoPath.empty() ? std::string() : R"(, "TutorialVideoUrl": ")" + mServer.Url() + videoPath + R"(")";
        ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start";
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / "user";
        options.Pictures = true;
        options.ScreenshotDir = mScratch / "shots";
        options.ConfigFile =
            mScratch.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + mServer.Url() + R"(")" + video + "}}");
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        mApp->StepFrame();
        ASSERT_TRUE(Until([] { return GameEntry::Procedure->CurrProcedureState() == ProcedureState::LogOn; }));
        GameEntry::UI->OpenUIForm(UIFormId::UIVideo);
        ASSERT_TRUE(Until([] { return GameEntry::UI->Manager().IsOpen(UIFormId::UIVideo); }));
        mForm = dynamic_cast<UIVideoForm*>(GameEntry::UI->Manager().GetOpenForm(UIFormId::UIVideo));
        ASSERT_NE(mForm, nullptr);
    }

    void TearDown() override
    {
        if (mApp) mApp->Stop();
    }

    // Frames at 60 a second of the machine clock: the video plays in real time.
    void Frame()
    {
        mApp->StepFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    bool Until(const std::function<bool()>& done, double seconds = 15)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
        }
        return true;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }

    std::string Label() { return *mApp->Driver()->Text("UIVideoForm/Controls/TxtTime"); }
    bool StartShown() { return *mApp->Driver()->Active("UIVideoForm/Controls/BtnStart"); }
    IVideoPlayer& Player() { return mForm->MediaPlayer->Player(); }

    ScratchDir mScratch{"rp-video-app"};
    LoopbackServer mServer;
    std::unique_ptr<AppRunner> mApp;
    UIVideoForm* mForm = nullptr;
};

TEST_F(VideoAppTest, PlaysPausesAndSeeksWithTheTimeLabelAndSliderFollowingThePlayer)
{
    ASSERT_NO_FATAL_FAILURE(Start("/assets/video/tutorial.mp4"));
    EXPECT_EQ(Label(), "00:00/00:00");
    // The started event hides the play button.
    ASSERT_TRUE(Until([&] { return !StartShown(); }));
    ASSERT_TRUE(Player().IsPlaying());

    // The label and the slider follow the player's position, second by second, never back.
    ASSERT_TRUE(Until([&] { return Label() != "00:00/00:00"; }));
    EXPECT_EQ(Label().substr(Label().size() - 6), "/00:08") << Label();
    int shown = -1;
    for (int i = 0; i < 150; ++i) {
        Frame();
        const int second = std::stoi(Label().substr(3, 2));
        EXPECT_GE(second, shown) << Label();
        shown = second;
        // The player runs on its own thread: read after the frame, it may be a second on.
        const int now = static_cast<int>(Player().CurrentMs() / 1000);
        EXPECT_TRUE(second == now || second == now - 1) << Label() << " at " << Player().CurrentMs() << " ms";
        EXPECT_NEAR(mForm->VideoSeekSliker->Value(),
                    static_cast<double>(Player().CurrentMs()) / static_cast<double>(Player().DurationMs()), 0.05);
    }
    EXPECT_GE(shown, 2) << "the label moved with the video";

    // A second play while playing does nothing.
    mForm->OnBtnClick(mApp->Driver()->Find("UIVideoForm/Controls/BtnStart"));
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(StartShown());

    // The picture on screen: the video's own colours inside the screen's rectangle.
    ASSERT_TRUE(mApp->Driver()->Screenshot(mScratch / "shots" / "playing.png"));
    const Picture shot = ReadPng(mScratch / "shots" / "playing.png");
    ASSERT_EQ(shot.Width, 720);
    std::set<uint32_t> colours;
    for (int y = 170; y < 520; y += 2)
        for (int x = 40; x < 680; x += 2)
            colours.insert(shot.Pixels[static_cast<size_t>(y) * 720 + static_cast<size_t>(x)]);
    EXPECT_GT(colours.size(), 20u) << "the video frame is blank";

    ASSERT_TRUE(mApp->Driver()->Click("UIVideoForm/Controls/BtnPause"));
    Frames(2);
    EXPECT_TRUE(Player().IsPaused());
    EXPECT_TRUE(StartShown());
    const std::string paused = Label();
    Frames(260);
    EXPECT_EQ(Label(), paused) << "a paused video keeps its label";

    // Half of the slider seeks to half of the video.
    mForm->VideoSeekSliker->SetValue(0.5f);
    EXPECT_TRUE(Until([&] { return std::abs(Player().CurrentMs() - Player().DurationMs() / 2) <= 1000; }))
        << "the seek landed at " << Player().CurrentMs() << " ms";

    ASSERT_TRUE(mApp->Driver()->Click("UIVideoForm/Controls/BtnStart"));
    Frames(2);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(StartShown());

    // Leaving the screen stops the video: the kept screen plays nothing behind the next one.
    ASSERT_TRUE(mApp->Driver()->Click("UIVideoForm/BtnClose"));
    ASSERT_TRUE(Until([] { return !GameEntry::UI->Manager().IsOpen(UIFormId::UIVideo); }, 5));
    Frames(10);
    EXPECT_FALSE(Player().IsLoaded());
    EXPECT_FALSE(Player().IsPlaying());
}

// At its end the video stops by itself: the play button comes back and plays it from the start.
TEST_F(VideoAppTest, AtTheEndThePlayButtonComesBackAndPlaysFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(Start("/assets/video/tutorial.mp4"));
    ASSERT_TRUE(Until([&] { return !StartShown() && Player().DurationMs() > 0; }));
    mForm->VideoSeekSliker->SetValue(0.9f);
    ASSERT_TRUE(Until([&] { return StartShown(); }, 10)) << "no play button at the end, at " << Player().CurrentMs();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_GE(Player().CurrentMs(), Player().DurationMs() - 1000);
    ASSERT_TRUE(mApp->Driver()->Click("UIVideoForm/Controls/BtnStart"));
    ASSERT_TRUE(Until([&] { return Player().IsPlaying() && Player().CurrentMs() < 2000; }, 5))
        << "playing again did not start from the beginning: at " << Player().CurrentMs();
    Frames(2);
    EXPECT_FALSE(StartShown());
}

TEST_F(VideoAppTest, AMissingVideoShowsTheErrorDialogAndItsConfirmationClosesTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Start("/assets/video/missing.mp4"));
    ASSERT_TRUE(Until([] { return GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog); }));
    Frames(20);
    EXPECT_EQ(*mApp->Driver()->Text("UIDialogForm/Panel/Body/TxtContent"), "视频地址无法访问，请检查网络后重新打开");
    EXPECT_FALSE(*mApp->Driver()->Active("UIDialogForm/Panel/Buttons/BtnCancel")) << "one button, which closes";
    ASSERT_TRUE(mApp->Driver()->Click("UIDialogForm/Panel/Buttons/BtnConfitm"));
    EXPECT_TRUE(Until([] { return !GameEntry::UI->Manager().IsOpen(UIFormId::UIVideo); }, 5));
}

TEST_F(VideoAppTest, WithOnlyTheWebApiConfiguredTheVideoComesFromTheLaunchsAssetAddress)
{
    ASSERT_NO_FATAL_FAILURE(Start(""));
    ASSERT_TRUE(Until([&] { return !StartShown(); })) << "the tutorial did not start";
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(mForm->VideoUrl(), mServer.Url() + "/assets/video/tutorial.mp4");
    EXPECT_FALSE(GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog));
}

TEST(VideoFailureTexts, EachOfThePlayersFailuresHasItsChineseText)
{
    EXPECT_EQ(UIVideoForm::FailureText("loading failed"), "视频地址无法访问，请检查网络后重新打开");
    EXPECT_EQ(UIVideoForm::FailureText("unrecognized file format"), "视频格式不受支持，请联系老师更换视频");
    EXPECT_EQ(UIVideoForm::FailureText("something else"), "视频无法播放，请稍后重新打开");
}

TEST_F(VideoAppTest, AVideoThatFailsAfterTheScreenWasClosedShowsNoDialog)
{
    Log::Capture log;
    ASSERT_NO_FATAL_FAILURE(Start("/assets/video/missing.mp4"));
    // The player fails the load on its own thread while its events are not read; the pupil
    // closes the screen, and the failure is read only while the screen slides out.
    ASSERT_NE(mForm->MediaPlayer.Get(), nullptr);
    mForm->MediaPlayer->SetEnabled(false);
    Frames(30); // the screen has slid in
    ASSERT_FALSE(GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog)) << "the failure was read before the close";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(mApp->Driver()->Click("UIVideoForm/BtnClose"));
    mForm->MediaPlayer->SetEnabled(true);
    ASSERT_TRUE(Until([&] { return log.Contains(LogLevel::Error, "教学视频无法播放"); }, 5))
        << "the failed load was never reported";
    Frames(20);
    EXPECT_FALSE(GameEntry::UI->Manager().IsOpen(UIFormId::UIVideo));
    EXPECT_FALSE(GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog));
}

} // namespace
} // namespace rp::test
