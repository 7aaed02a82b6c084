// Scripts through the app's automation driver: the whole app headless on the virtual clock with a
// scripted web API, pictures from the offscreen renderer, and failures that name their line.

#include "AppTestKit.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/AudioComponent.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "platform/http/FakeHttpClient.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rp::test {
namespace {

class AppScriptTest : public ::testing::Test {
protected:
    void Start(bool pictures, HttpResponse reply = HttpResponse{false, 200, {}, kInitReply})
    {
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / "user";
        options.Pictures = pictures;
        options.ScreenshotDir = mScratch / "shots";
        options.WaitFormSeconds = 2.f;
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>()->SetClient(
            std::make_unique<FakeHttpClient>([reply](const HttpRequest&) { return reply; }));
        mApp->StepFrame();
        ASSERT_NE(mApp->Driver(), nullptr);
    }

    tl::expected<void, ScriptFailure> Run(const std::string& script)
    {
        std::istringstream in(script);
        return RunScript(*mApp->Driver(), in);
    }

    void TearDown() override
    {
        if (mApp) mApp->Stop();
    }

    ScratchDir mScratch{"rp-app-script"};
    std::unique_ptr<AppRunner> mApp;
};

TEST_F(AppScriptTest, AScriptFollowsTheStartUpAndWritesRealPictures)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    auto done = Run("# the launch form from the first frame\n"
                    "wait-form UILaunch\n"
                    "step 1\n"
                    "expect-active UILaunchForm/BtnExit false\n"
                    "screenshot loading\n"
                    "screenshot sub/again.png\n"
                    "\n"
                    "midi-note-on 9 38 100\n"
                    "pad-stroke\n"
                    "step 0.1\n");
    ASSERT_TRUE(done) << done.error().Line << ": " << done.error().Message;
    // The bar moves at 40 a second on the virtual clock.
    auto tip = mApp->Driver()->Text("UILaunchForm/TxtTip");
    ASSERT_TRUE(tip) << tip.error();
    EXPECT_EQ(tip->rfind("正在加载资源 ", 0), 0u) << *tip;

    for (const char* name : {"loading.png", "sub/again.png"}) {
        SCOPED_TRACE(name);
        const Picture picture = ReadPng(mScratch / "shots" / name);
        ASSERT_EQ(picture.Width, 720);
        ASSERT_EQ(picture.Height, 1280);
        // The launch page: its cream page colour at a corner, and far more than one colour.
        EXPECT_GT(picture.DistinctColours(), 50u);
        const uint32_t corner = picture.Pixels[static_cast<size_t>(1270) * 720 + 700];
        EXPECT_EQ(corner & 0xffffffu, 0xfff6e5u) << std::hex << corner;
    }
    // The bar's fill (violet) is drawn left of its middle once loading has begun.
    const Picture picture = ReadPng(mScratch / "shots" / "loading.png");
    const uint32_t bar = picture.Pixels[static_cast<size_t>(1280 - 320 - 12) * 720 + 100];
    EXPECT_EQ(bar & 0xffffffu, 0x5b3fd9u) << std::hex << bar;
}

TEST_F(AppScriptTest, TheLaunchFormTellsOfAFailedLaunch)
{
    ASSERT_NO_FATAL_FAILURE(Start(true, HttpResponse{true, 0, "Couldn't connect to server", {}}));
    auto done = Run(
        "wait-form 5\nstep 0.2\nexpect-text UILaunchForm/TxtTip 初始化异常\nexpect-active UILaunchForm/BtnExit true\n"
        "click UILaunchForm/BtnExit\n");
    ASSERT_TRUE(done) << done.error().Line << ": " << done.error().Message;
    EXPECT_TRUE(mApp->LaunchFailed());
    // The exit button ends the run.
    EXPECT_TRUE(mApp->QuitRequested());
}

TEST_F(AppScriptTest, EffectSoundsByIdComeFromTheSoundTable)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    ASSERT_TRUE(Run("step 4.5"));
    ASSERT_EQ(mApp->LoadedTables().size(), 9u);
    Log::Capture capture;
    GameEntry::Audio->Manager().PlayEFM(1001);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "1001")) << ::testing::PrintToString(capture.Texts(LogLevel::Error));
    GameEntry::Audio->Manager().PlayEFM(424242);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "id=424242"));
}

struct FailingCase {
    const char* Script;
    bool Pictures;
    int Line;
    const char* Message;
};

// One line per case in test listings.
void PrintTo(const FailingCase& c, std::ostream* os)
{
    std::string text = c.Script;
    std::replace(text.begin(), text.end(), '\n', '|');
    *os << text;
}

class AppScriptFailures : public AppScriptTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(AppScriptFailures, TheFirstFailingLineStopsTheRunWithItsNumberAndWhy)
{
    const FailingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(c.Pictures));
    // A line after the failing one would ask for the dialog form.
    auto done = Run(std::string(c.Script) + "\nopen-form UIDialog\n");
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().Line, c.Line);
    EXPECT_NE(done.error().Message.find(c.Message), std::string::npos) << done.error().Message;
    const auto& asked = GameEntry::UI->RequestedForms();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), UIFormId::UIDialog), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AppScriptFailures,
    ::testing::Values(
        FailingCase{"step 0.1\n\nfly away", false, 3, "unknown verb fly"},
        FailingCase{"wait-form UILaunch\nwait-form UIRanking 0.5", false, 2,
                    "wait-form: UIRanking (12) is not open after 0.5 s: it was never asked for"},
        FailingCase{"open-form UIRanking\nwait-form UIRanking 0.5", false, 2, "it was asked for but did not come up"},
        FailingCase{"wait-form UINoSuchThing", false, 1, "wait-form: no form UINoSuchThing"},
        FailingCase{"wait-form 5 soon", false, 1, "seconds must be a number"},
        FailingCase{"# a comment\nclick UILaunchForm/NoButton", false, 2, "no element UILaunchForm/NoButton"},
        FailingCase{"wait-form UILaunch\nexpect-text UILaunchForm/TxtName Nope", false, 2,
                    "shows \"RhythmPad\", not \"Nope\""},
        FailingCase{"screenshot a.png", false, 1, "this run draws no pictures (give --screenshot DIR)"},
        FailingCase{"midi-note-on 16 38 100", false, 1, "channel 0-15"},
        FailingCase{"pad-stroke now", false, 1, "usage: pad-stroke"}, FailingCase{"type \"unclosed", false, 1, ""}));

TEST(FormIds, ByNumberOrName)
{
    struct Case {
        const char* Text;
        std::optional<int32_t> Id;
    };
    for (const Case& c : {Case{"5", 5}, Case{"UILaunch", 5}, Case{"UILaunchForm", 5}, Case{"UIGameLoading", 34},
                          Case{"0", 0}, Case{"99", 99}, Case{"-1", std::nullopt}, Case{"UILaunchFormX", std::nullopt},
                          Case{"Form", std::nullopt}, Case{"", std::nullopt}, Case{"5x", std::nullopt}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseFormId(c.Text), c.Id);
    }
    EXPECT_EQ(FormIdName(UIFormId::UILogOn), "UILogOn");
    EXPECT_EQ(FormIdName(99), "99");
}

} // namespace
} // namespace rp::test
