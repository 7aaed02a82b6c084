// Scripts through the app's automation driver: the whole app headless on the virtual clock with a
// scripted web API, pictures from the offscreen renderer, and failures that name their line.

#include "AppTestKit.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "app/TextVerbs.h"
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

#include <algorithm>
#include <sstream>

namespace rp::test {
namespace {

// Runs scripts against an app living in the test process, with a fake HTTP client in place of the
// network. Start or StartWith brings the app up, swaps the client and takes the first frame; Run
// then feeds script text to the app's driver and returns the line and message of a failure. Tests
// read the outcome from the app, the global GameEntry components, the pictures on disk or the
// lines a verb printed. Run needs a started app, and TearDown stops whichever app is left. Form
// name parsing is tested at the end without an app.
class AppScriptTest : public ::testing::Test {
protected:
    // Gives the same reply to every request. The lambda holds its own copy, so the reply may be a
    // temporary. The fields in order are the error flag, the status, the error text and the body.
    void Start(bool pictures, HttpResponse reply = HttpResponse{false, 200, {}, kInitReply})
    {
        StartWith(pictures, [reply](const HttpRequest&) { return reply; });
    }

    void StartWith(bool pictures, std::function<HttpResponse(const HttpRequest&)> answer)
    {
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / "user";
        options.Pictures = pictures;
        options.ScreenshotDir = mScratch / "shots";
        options.WaitFormSeconds = 2.f;
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        // A fatal assertion in a helper returns only from the helper. Callers therefore wrap it in
        // ASSERT_NO_FATAL_FAILURE, or the test would go on with an app that is not running.
        ASSERT_TRUE(started) << started.error();
        // The client component exists only after Start has loaded the scene, and the swap has to
        // come before the first frame so that the launch request reaches the fake.
        mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>()->SetClient(
            std::make_unique<FakeHttpClient>(std::move(answer)));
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
        // Null when a test has already stopped and released its app, as the retry test does after
        // each case.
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
    // rfind with position 0 looks only at the start of the string, so this is a prefix test; the
    // progress shown after the prefix is left open.
    EXPECT_EQ(tip->rfind("正在加载资源 ", 0), 0u) << *tip;

    // Covers both ways of naming a picture: "loading" gets .png added, while "sub/again.png" keeps
    // its ending and lands in a subdirectory.
    for (const char* name : {"loading.png", "sub/again.png"}) {
        SCOPED_TRACE(name);
        const Picture picture = ReadPng(mScratch / "shots" / name);
        ASSERT_EQ(picture.Width, 720);
        ASSERT_EQ(picture.Height, 1280);
        // The launch page: its cream page colour at a corner, and far more than one colour.
        EXPECT_GT(picture.DistinctColours(), 50u);
        // Pixels are stored row by row, so the index is y * width + x. Here that is row 1270,
        // column 700, which lies 10 pixels from the bottom edge and 20 from the right.
        const uint32_t corner = picture.Pixels[static_cast<size_t>(1270) * 720 + 700];
        // The mask drops the top byte and compares the three colour bytes only.
        EXPECT_EQ(corner & 0xffffffu, 0xfff6e5u) << std::hex << corner;
    }
    // The bar's fill (violet) is drawn left of its middle once loading has begun.
    const Picture picture = ReadPng(mScratch / "shots" / "loading.png");
    // Row 1280 - 320 - 12 = 948, column 100: near the left edge, where the fill arrives early, so
    // the check does not depend on the exact progress.
    const uint32_t bar = picture.Pixels[static_cast<size_t>(1280 - 320 - 12) * 720 + 100];
    EXPECT_EQ(bar & 0xffffffu, 0x5b3fd9u) << std::hex << bar;
}

TEST_F(AppScriptTest, TheLaunchFormTellsOfAFailedLaunch)
{
    ASSERT_NO_FATAL_FAILURE(Start(true, HttpResponse{true, 0, "Couldn't connect to server", {}}));
    // Forms can be given by number; 5 is UILaunch. The exit button, inactive while loading, must
    // be active here before the click.
    auto done = Run("wait-form 5\nstep 0.2\nexpect-text UILaunchForm/TxtTip 无法连接服务器，请检查网络后点“重试”\n"
                    "expect-active UILaunchForm/BtnExit true\nexpect-active UILaunchForm/BtnRetry true\n"
                    "click UILaunchForm/BtnExit\n");
    ASSERT_TRUE(done) << done.error().Line << ": " << done.error().Message;
    EXPECT_TRUE(mApp->LaunchFailed());
    // The exit button ends the run.
    EXPECT_TRUE(mApp->QuitRequested());
}

TEST_F(AppScriptTest, TheLaunchFormNamesEachCauseAndItsRetryAsksAgain)
{
    struct Case {
        HttpResponse Reply;
        const char* Shown;
    };
    // Connection failure, outdated server, unreadable reply and refusal each have their own text.
    // An oversized reply and broken JSON count as the same cause, although the first arrives as a
    // client error and the second as a 200 with a bad body.
    const Case cases[] = {
        {HttpResponse{true, 0, "Failed to connect to 127.0.0.1 port 9: Couldn't connect to server", {}},
         "无法连接服务器，请检查网络后点“重试”"},
        {HttpResponse{true, 404, "HTTP/1.1 404", {}}, "服务器版本过旧，请更新服务器后点“重试”"},
        {HttpResponse{true, 0, "reply larger than 4194304 bytes", {}}, "服务器回复无法读取，请稍后点“重试”"},
        {HttpResponse{false, 200, {}, "{not json"}, "服务器回复无法读取，请稍后点“重试”"},
        {HttpResponse{false, 200, {}, R"({"HasError":true,"ErrorCode":5,"Value":""})"},
         "服务器拒绝了启动请求，请稍后点“重试”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown);
        int asked = 0;
        const HttpResponse failure = c.Reply;
        // The first request gets the failure and each later one a good reply, so only a second
        // request can get the launch past this point. The counter is shared by reference with the
        // test, which reads it between the scripts.
        ASSERT_NO_FATAL_FAILURE(StartWith(false, [&asked, failure](const HttpRequest&) {
            return ++asked == 1 ? failure : HttpResponse{false, 200, {}, kInitReply};
        }));
        auto failed = Run("wait-form UILaunch\nstep 0.5\nexpect-text UILaunchForm/TxtTip " + std::string(c.Shown) +
                          "\nexpect-text UILaunchForm/BtnRetry/Label 重试\n");
        ASSERT_TRUE(failed) << failed.error().Line << ": " << failed.error().Message;
        // Still one request after half a second on the virtual clock: the app does not retry on
        // its own, it waits for the button.
        EXPECT_EQ(asked, 1);
        // The retry asks again; this time the start-up goes on to the log-on form.
        auto retried = Run("click UILaunchForm/BtnRetry\nwait-form UILogOn 30\n");
        ASSERT_TRUE(retried) << retried.error().Line << ": " << retried.error().Message;
        EXPECT_EQ(asked, 2);
        mApp->Stop();
        // Released before the next pass because make_unique builds the new app before the
        // assignment destroys the old one; two apps would otherwise exist at once, with
        // GameEntry's global components between them.
        mApp.reset();
    }
}

TEST_F(AppScriptTest, TextsPrintsEveryActiveTextAndInputFieldWithItsPath)
{
    ASSERT_NO_FATAL_FAILURE(Start(false, HttpResponse{true, 0, "Couldn't connect to server", {}}));
    std::vector<std::string> lines;
    // Must come before the script that uses texts. The callback collects the lines in the test,
    // where they can be compared whole.
    RegisterTextVerbs(*mApp->Driver(), [&](const std::string& line) { lines.push_back(line); });
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    // Turns the short path used in scripts into the full scene path that texts prints. The result
    // of Find is dereferenced unchecked, so the element has to exist.
    auto pathOf = [&](const char* path) { return mApp->Driver()->Find(path)->Path(); };

    ASSERT_TRUE(Run("wait-form UILaunch\nstep 0.5\ntexts\n"));
    EXPECT_TRUE(has(pathOf("UILaunchForm/TxtTip") + "\t无法连接服务器，请检查网络后点“重试”"))
        << testing::PrintToString(lines);
    EXPECT_TRUE(has(pathOf("UILaunchForm/TxtName") + "\tRhythmPad")) << testing::PrintToString(lines);
    EXPECT_TRUE(has(pathOf("UILaunchForm/BtnRetry/Label") + "\t重试")) << testing::PrintToString(lines);
    // The click log's path: from the scene root, every name on the way.
    EXPECT_NE(pathOf("UILaunchForm/TxtTip").find("/UILaunchForm/TxtTip"), std::string::npos);

    EXPECT_FALSE(Run("texts extra"));
}

TEST_F(AppScriptTest, TextsShowsAnInputFieldsContentOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    std::vector<std::string> lines;
    RegisterTextVerbs(*mApp->Driver(), [&](const std::string& line) { lines.push_back(line); });
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    auto pathOf = [&](const char* path) { return mApp->Driver()->Find(path)->Path(); };
    // open-form brings up the registration form directly, without the clicks that lead there. The
    // longer wait for UILogOn lets the start-up finish first.
    auto run = Run("wait-form UILogOn 30\nopen-form UIReg\nwait-form UIReg\nstep 0.5\n"
                   "type UIRegForm/InputPhone 138\ntexts\n");
    ASSERT_TRUE(run) << run.error().Line << ": " << run.error().Message;
    const std::string phone = pathOf("UIRegForm/InputPhone");
    EXPECT_TRUE(has(phone + "\t138")) << testing::PrintToString(lines);
    // The field's own line was found above; no line may come from a node beneath it, or the
    // content would show twice. The slash limits the match to children, so the field's own line
    // passes.
    for (const std::string& line : lines) EXPECT_NE(line.rfind(phone + "/", 0), 0u) << line;
}

TEST_F(AppScriptTest, EffectSoundsByIdComeFromTheSoundTable)
{
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // Enough virtual time for the launch to load its tables, which the next check confirms; the
    // sound lookup below depends on them.
    ASSERT_TRUE(Run("step 4.5"));
    ASSERT_EQ(mApp->LoadedTables().size(), 9u);
    // Opened after the start-up, so that only the two calls below are judged.
    Log::Capture capture;
    GameEntry::Audio->Manager().PlayEFM(1001);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "1001")) << ::testing::PrintToString(capture.Texts(LogLevel::Error));
    // The counter-check: an unknown id does log an error that names it, so the silence for 1001
    // means the id was found rather than that errors go unreported.
    GameEntry::Audio->Manager().PlayEFM(424242);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "id=424242"));
}

// Line counts from 1 and includes blank lines and comments: in "step 0.1\n\nfly away" the failing
// line is 3. Message is a part of the expected text, and an empty one matches any message, which
// leaves only the line number checked.
struct FailingCase {
    const char* Script;
    bool Pictures;
    int Line;
    const char* Message;
};

// One line per case in test listings.
void PrintTo(const FailingCase& c, std::ostream* os)
{
    // Newlines become bars, so "step 0.1\n\nfly away" is listed as step 0.1||fly away.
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
    // The list of requested forms shows whether the added line ran. A form that was asked for but
    // had not opened yet would still count, which a check for open forms would miss.
    const auto& asked = GameEntry::UI->RequestedForms();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), UIFormId::UIDialog), 0);
}

// The pairs matter: waiting for UIRanking fails with a different reason depending on whether the
// script asked for the form first. Numbers are checked to their last character, so 38x is refused,
// and 1e50 is turned down although it is written as a valid number.
INSTANTIATE_TEST_SUITE_P(
    Lines, AppScriptFailures,
    ::testing::Values(
        FailingCase{"step 0.1\n\nfly away", false, 3, "unknown verb fly"},
        FailingCase{"wait-form UILaunch\nwait-form UIRanking 0.5", false, 2,
                    "wait-form: UIRanking (12) is not open after 0.5 s: it was never asked for"},
        FailingCase{"open-form UIRanking\nwait-form UIRanking 0.5", false, 2, "it was asked for but did not come up"},
        FailingCase{"wait-form UINoSuchThing", false, 1, "wait-form: no form UINoSuchThing"},
        FailingCase{"wait-form 5 soon", false, 1, "seconds must be a number"},
        FailingCase{"wait-form UILaunch\nwait-form-closed UILaunch 0.5", false, 2,
                    "wait-form-closed: UILaunch (5) is still open after 0.5 s"},
        FailingCase{"wait-form-closed UILaunch -1", false, 1, "seconds must be a number of 0 or more, not -1"},
        FailingCase{"wait-idle 1e50", false, 1, "seconds must be a number of 0 or more, not 1e50"},
        FailingCase{"step-real 601", false, 1, "usage: step-real SECONDS (0 to 600)"},
        FailingCase{"# a comment\nclick UILaunchForm/NoButton", false, 2, "no element UILaunchForm/NoButton"},
        FailingCase{"wait-form UILaunch\nexpect-text UILaunchForm/TxtName Nope", false, 2,
                    "shows \"RhythmPad\", not \"Nope\""},
        FailingCase{"screenshot a.png", false, 1, "this run draws no pictures (give --screenshot DIR)"},
        FailingCase{"midi-note-on 16 38 100", false, 1, "channel 0-15"},
        FailingCase{"midi-note-off 9 38x", false, 1, "channel 0-15, note 0-127"},
        FailingCase{"pad-stroke now", false, 1, "usage: pad-stroke"}, FailingCase{"type \"unclosed", false, 1, ""}));

// Pins down the accepted spellings: a number, the form's name, or the name with "Form" at its end.
// The ending counts only there, so UILaunchFormX is refused, and "Form" with no name before it is
// refused too.
TEST(FormIds, ByNumberOrName)
{
    struct Case {
        const char* Text;
        // Optional because 0 is a valid id and so cannot also stand for "no such form".
        std::optional<int32_t> Id;
    };
    for (const Case& c : {Case{"5", 5}, Case{"UILaunch", 5}, Case{"UILaunchForm", 5}, Case{"UIGameLoading", 34},
                          Case{"0", 0}, Case{"99", 99}, Case{"-1", std::nullopt}, Case{"UILaunchFormX", std::nullopt},
                          Case{"Form", std::nullopt}, Case{"", std::nullopt}, Case{"5x", std::nullopt}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseFormId(c.Text), c.Id);
    }
    EXPECT_EQ(FormIdName(UIFormId::UILogOn), "UILogOn");
    // A number without a name passes in both directions: "99" parses to 99, and 99 is written back
    // as its digits.
    EXPECT_EQ(FormIdName(99), "99");
}

} // namespace
} // namespace rp::test
