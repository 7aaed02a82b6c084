// A pupil logs on and the server then goes away: every main-menu screen is opened as a script
// would, and `texts` (the script verb) lists what is on show; no text may hold a raw English error.

#include "AppTestKit.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "app/TextVerbs.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <sstream>

namespace rp::test {
namespace {

// Words a pupil may see in Latin letters: the app's and the simulated pad's names.
bool AllowedWord(const std::string& word)
{
    static const char* const kAllowed[] = {"RhythmPad", "Tibu", "Sim", "ID", "BPM", "MIDI", "mm", "ss"};
    for (const char* allowed : kAllowed)
        if (word == allowed) return true;
    return false;
}

// The lines whose text holds a word of three or more Latin letters that is not allowed.
std::vector<std::string> EnglishLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    const std::regex word("[A-Za-z]{3,}");
    for (const std::string& line : lines) {
        const std::string text = line.substr(line.find('\t') + 1);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
            if (!AllowedWord(it->str())) {
                out.push_back(line);
                break;
            }
    }
    return out;
}

class KilledServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start";
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / "user";
        options.ConfigFile =
            mScratch.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + mServer.Url() +
                                              R"(", "ConnectTimeoutSeconds": 2, "RequestTimeoutSeconds": 5}})");
        options.WaitFormSeconds = 30.f;
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        mApp->StepFrame();
        RegisterTextVerbs(*mApp->Driver(), [this](const std::string& line) { mLines.push_back(line); });
    }
    void TearDown() override
    {
        if (mApp) mApp->Stop();
    }
    void Run(const std::string& script)
    {
        std::istringstream in(script);
        auto done = RunScript(*mApp->Driver(), in);
        ASSERT_TRUE(done) << done.error().Line << ": " << done.error().Message;
    }

    ScratchDir mScratch{"rp-killed-server"};
    LoopbackServer mServer;
    std::unique_ptr<AppRunner> mApp;
    std::vector<std::string> mLines;
};

TEST_F(KilledServerTest, EveryMenuScreenAfterTheServerWentAwayShowsNoEnglishError)
{
    ASSERT_NO_FATAL_FAILURE(
        Run("wait-form UILogOn 300\nstep 0.2\nclick UILogOnForm/GoDeal/Panel/Buttons/BtnSure\n"
            "click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\nstep 0.5\n"
            "type UIPhoneLogOnForm/InputPhone 13800000000\ntype UIPhoneLogOnForm/InputPwd rhythm123\n"
            "click UIPhoneLogOnForm/BtnConfirm\nwait-idle 300\nwait-form UIMain 20\nwait-idle\nstep 1\n"));
    // The server goes away midway.
    mServer.Stop();
    const char* const screens[][2] = {
        {"BtnCourse", "UICourseSelect"},
        {"BtnRanking", "UIRanking"},
        {"BtnRecord", "UIRecord"},
        {"BtnWork", "UIWork"},
        {"BtnStore", "UIStore"},
        {"BtnUser", "UIUserInfo"},
        {"BtnHomeSetting", "UIHomeSetting"},
        {"BtnVideo", "UIVideo"},
        {"BtnDelaySetting", "UISignalConditioning"},
    };
    int tipsSeen = 0;
    for (const auto& [button, form] : screens) {
        SCOPED_TRACE(button);
        mLines.clear();
        ASSERT_NO_FATAL_FAILURE(Run(std::string("click UIMainForm/") + button + "\nwait-form " + form +
                                    "\nstep 0.3\nwait-idle 30\nstep 0.2\ntexts\n"));
        for (const std::string& line : mLines) tipsSeen += line.find("UITipForm") != std::string::npos;
        EXPECT_TRUE(EnglishLines(mLines).empty()) << testing::PrintToString(EnglishLines(mLines));
        // Back to the main menu: whatever the failure opened goes too.
        GameEntry::UI->CloseAllForm();
        GameEntry::UI->OpenUIForm(UIFormId::UIMain);
        ASSERT_NO_FATAL_FAILURE(Run("wait-form UIMain\nstep 2\n"));
    }
    EXPECT_GT(tipsSeen, 0) << "the failed requests were told";
}

} // namespace
} // namespace rp::test
