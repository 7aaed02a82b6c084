// The main road through the whole app, as a --script run of the rhythmpad program against the
// reference server: a newcomer registers, opens every screen of the main menu and comes back from
// each; the next start logs on by itself and logs out; the start after that asks for a log-on.

#include "AppTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

namespace rp::test {
namespace {

struct MenuScreen {
    const char* Button; // on the main menu
    const char* Form;   // the form it opens
    const char* Leave;  // the script lines that take the pupil back to the main menu
};

// How a pupil leaves each screen: its back button, unless the screen opens a dialog first (no
// records yet; a newcomer has no pad bound).
const MenuScreen kScreens[] = {
    {"BtnCourse", "UICourseSelect", "click UICourseSelect/BtnClose\n"},
    {"BtnRanking", "UIRanking", "click UIRankingForm/BtnClose\n"},
    {"BtnRecord", "UIRecord",
     "expect-text UIDialogForm/Panel/Body/TxtContent 暂无记录\nclick UIDialogForm/Panel/Buttons/BtnConfitm\n"},
    {"BtnVideo", "UIVideo", "click UIVideoForm/BtnClose\n"},
    {"BtnWork", "UIWork", "click UIWorkForm/BtnClose\n"},
    {"BtnMetronome", "UIMetronome", "click UIMetronomeForm/BtnClose\n"},
    {"BtnUser", "UIUserInfo", "click UIUserInfoForm/BtnClose\n"},
    {"BtnStore", "UIStore", "click UIStoreForm/BtnClose\n"},
    {"BtnDelaySetting", "UISignalConditioning", "click UISignalConditioningForm/Panel/BtnClose\n"},
    {"BtnBluetooth", "UIBluetooth",
     "wait-form UIDialog\nclick UIDialogForm/Panel/Buttons/BtnCancel\nwait-form-closed UIDialog\nclick "
     "UIBluetoothForm/BtnClose\n"},
    {"BtnHomeSetting", "UIHomeSetting", "click UIHomeSettingForm/BtnClose\n"},
};

int Lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The screen whose lines hold the script's failing line, for a message that names it.
std::string FailedScreen(const std::string& output, const std::vector<std::pair<int, std::string>>& starts)
{
    std::smatch m;
    if (!std::regex_search(output, m, std::regex(R"(walk\.txt:(\d+):)"))) return "(no script line failed)";
    const int line = std::stoi(m[1]);
    std::string screen = "the way in, before the main menu";
    for (const auto& [first, name] : starts)
        if (line >= first) screen = name;
    return screen + " (line " + std::to_string(line) + ")";
}

TEST(WholeAppWalkTest, ANewcomerVisitsEveryMenuScreenTheNextStartLogsOnAndALogOutAsksAgain)
{
    LoopbackServer server({"--sms-interval", "0"});
    ASSERT_FALSE(server.Url().empty()) << "rhythmpad-server did not start";
    ScratchDir scratch("rp-whole-app-walk");
    const auto config = scratch.Write(
        "config.json", R"({"Http": {"WebAccountUrl": ")" + server.Url() + R"(", "TutorialVideoUrl": ")" + server.Url() +
                           R"(/assets/video/tutorial.mp4"}, "Bluetooth": {"Backend": "sim"}})");
    const std::string sms = BuiltProgram("tools/server/rhythmpad-server").string() + " admin sms-code --data " +
                            server.DataDir().string() + " 13800000041";

    std::string walk =
        "wait-form UILogOn 300\nstep 0.3\n"
        "click UILogOnForm/GoDeal/Panel/Buttons/BtnSure\nclick UILogOnForm/Agree/TgAgree\n"
        "click UILogOnForm/BtnReg\nwait-form UIReg\nstep 0.5\n"
        "type UIRegForm/InputPhone 13800000041\ntype UIRegForm/InputNick 小鼓手\nclick UIRegForm/BtnSend\nwait-idle\n"
        "type-output UIRegForm/InputCode " +
        sms +
        "\n"
        "type UIRegForm/InputPwd drum-pass\ntype UIRegForm/InputVerify drum-pass\n"
        "click UIRegForm/BtnConfirm\nwait-form UIMain 300\nstep 0.1\nwait-idle\nstep 0.5\n"
        "expect-text UIMainForm/TopCard/TxtNick 小鼓手\nscreenshot main\n";
    std::vector<std::pair<int, std::string>> starts;
    for (const MenuScreen& s : kScreens) {
        starts.emplace_back(Lines(walk) + 1, s.Form);
        // The next button is clicked through the real pointer routing: a screen that did not go
        // away covers the main menu and fails that click too.
        walk += std::string("click UIMainForm/") + s.Button + "\nwait-form " + s.Form +
                "\nstep 0.1\nwait-idle\nstep 0.6\n" + "screenshot " + s.Form + "\ntexts\n" + s.Leave +
                "wait-form-closed " + s.Form + "\nstep 0.5\nwait-idle\n" + "expect-active UIMainForm true\n";
    }
    starts.emplace_back(Lines(walk) + 1, "the main menu after the last screen");
    walk += "screenshot main-after\n";
    const auto walkFile = scratch.Write("walk.txt", walk);

    const auto again = scratch.Write(
        "again.txt",
        "wait-form UIMain 300\nstep 0.1\nwait-idle\nstep 0.5\nexpect-text UIMainForm/TopCard/TxtNick 小鼓手\n"
        "click UIMainForm/BtnUser\nwait-form UIUserInfo\nstep 0.1\nwait-idle\nstep 0.5\n"
        "click UIUserInfoForm/BtnLogOut\nwait-form UIDialog\nstep 0.5\n"
        "click UIDialogForm/Panel/Buttons/BtnConfitm\nwait-form UILogOn 300\nstep 0.5\n");
    // The log-out forgot the stored password: the start after it stays on the log-on form's choices.
    const auto afterLogOut =
        scratch.Write("after-logout.txt", "wait-form UILogOn 300\nstep 2\nwait-idle\nstep 1\nexpect-active "
                                          "UILogOnForm/BtnReg true\nscreenshot logon-after-logout\n");

    const auto shots = scratch / "shots";
    auto args = [&](const std::filesystem::path& script) {
        return std::vector<std::string>{"--data-dir", RP_BUILD_DATA,   "--user-dir",   (scratch / "user").string(),
                                        "--config",   config.string(), "--screenshot", shots.string(),
                                        "--script",   script.string()};
    };

    const ProgramRun first = RunRhythmpad(args(walkFile));
    ASSERT_EQ(first.ExitCode, 0) << "the walk stopped at " << FailedScreen(first.Output, starts) << ":\n"
                                 << first.Output;
    EXPECT_EQ(first.Output.find("UI窗体不存在"), std::string::npos) << "a menu screen has no template";
    EXPECT_EQ(first.Output.find("drum-pass"), std::string::npos) << "the password is never printed";

    const ProgramRun next = RunRhythmpad(args(again));
    ASSERT_EQ(next.ExitCode, 0) << "the second start did not log on by itself and log out:\n" << next.Output;
    EXPECT_EQ(next.Output.find("/api_v2/account/reg"), std::string::npos) << "the second start registers nothing";

    const ProgramRun third = RunRhythmpad(args(afterLogOut));
    ASSERT_EQ(third.ExitCode, 0) << third.Output;
    EXPECT_EQ(third.Output.find("OnEnter->ProcedureWorldMap"), std::string::npos)
        << "after a log-out no start reaches the main menu by itself:\n"
        << third.Output;

    // Every text a pupil sees on these screens is Chinese: Latin letters only in the wordmark, the
    // account id's label and what the data itself holds (a pad's name, a contact address).
    const std::regex shown(R"(GameEntry/UI/\S*\t(.*))");
    const std::regex allowed(R"(RhythmPad|ID:|Tibu-Sim\S*|[\w.-]+@[\w.-]+|rhythmpad-school)");
    int texts = 0;
    std::istringstream lines(first.Output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, shown)) continue;
        ++texts;
        const std::string rest = std::regex_replace(m[1].str(), allowed, "");
        EXPECT_FALSE(std::regex_search(rest, std::regex("[A-Za-z]"))) << "Latin text on screen: " << line;
    }
    EXPECT_GT(texts, 100) << "the texts verb printed the screens' texts";

    for (const MenuScreen& s : kScreens) {
        SCOPED_TRACE(s.Form);
        const Picture picture = ReadPng(shots / (std::string(s.Form) + ".png"));
        EXPECT_EQ(picture.Width, 720);
        EXPECT_GT(picture.DistinctColours(), 20u) << "the screen drew nothing but a background";
    }
}

} // namespace
} // namespace rp::test
