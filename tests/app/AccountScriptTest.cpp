// The way in as a --script run of the rhythmpad program against the reference server: a
// newcomer registers with the code from `rhythmpad-server admin sms-code`, lands on the main
// menu, and the next run logs on by itself. Every account screen is photographed on the way.

#include "AppTestKit.h"

#include <gtest/gtest.h>

namespace rp::test {
namespace {

// Drives the built program twice as a separate process and judges it from outside, by exit code,
// captured output and the PNG files it leaves. The first run walks through the log-on, phone
// log-on, forgotten-password and registration forms, then the main menu, profile and settings. The
// second run clicks nothing and must still reach the main menu under the same nickname. The order
// matters: the second run can log on only with what the first one left in the user directory they
// share.
TEST(AccountScriptTest, ANewcomerRegistersHeadlessAndTheNextRunLogsOnByItself)
{
    LoopbackServer server({"--sms-interval", "0"});
    ASSERT_FALSE(server.Url().empty()) << "rhythmpad-server did not start";
    ScratchDir scratch("rp-account-script");
    const auto config = scratch.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + server.Url() + R"("}})");
    // The code exists only after the form has asked for it, so the command goes into the script as
    // text for type-output to run after the click on BtnSend. Its phone number must match the one
    // typed into InputPhone.
    const std::string sms = BuiltProgram("tools/server/rhythmpad-server").string() + " admin sms-code --data " +
                            server.DataDir().string() + " 13800000021";
    const auto first = scratch.Write(
        "first.txt",
        "wait-form UILogOn 300\nstep 0.3\nscreenshot logon-agreement\n"
        "click UILogOnForm/GoDeal/Panel/Buttons/BtnSure\nclick UILogOnForm/Agree/TgAgree\nscreenshot logon\n"
        "click UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\nstep 0.5\nscreenshot phone-logon\n"
        "click UIPhoneLogOnForm/BtnForget\nwait-form UIForget\nstep 0.5\nscreenshot forget\n"
        "click UIForgetForm/BtnClose\nstep 0.5\nclick UIPhoneLogOnForm/BtnClose\nstep 0.5\n"
        "click UILogOnForm/BtnReg\nwait-form UIReg\nstep 0.5\n"
        "type UIRegForm/InputPhone 13800000021\ntype UIRegForm/InputNick 小鼓手\nclick UIRegForm/BtnSend\nwait-idle\n"
        "type-output UIRegForm/InputCode " +
            sms +
            "\n"
            "type UIRegForm/InputPwd drum-pass\ntype UIRegForm/InputVerify drum-pass\nscreenshot reg\n"
            "click UIRegForm/BtnConfirm\nwait-form UIMain 300\nstep 0.1\nwait-idle\nstep 0.5\n"
            "expect-text UIMainForm/TopCard/TxtNick 小鼓手\nscreenshot main\n"
            "click UIMainForm/BtnUser\nwait-form UIUserInfo\nstep 0.1\nwait-idle\nstep 0.5\nscreenshot profile\n"
            "click UIUserInfoForm/BtnClose\nstep 0.5\n"
            "click UIMainForm/BtnHomeSetting\nwait-form UIHomeSetting\nstep 0.1\nwait-idle\nstep 0.5\nscreenshot "
            "home-setting\n");
    const auto again = scratch.Write("again.txt", "wait-form UIMain 300\nstep 0.1\nwait-idle\nstep 0.5\nexpect-text "
                                                  "UIMainForm/TopCard/TxtNick 小鼓手\nscreenshot main-again\n");
    const auto shots = scratch / "shots";
    // Only the script differs between the runs. The shared --user-dir carries the log-on over;
    // with a fresh directory the second run would stop at the log-on form.
    const std::vector<std::string> common{"--data-dir", RP_BUILD_DATA,   "--user-dir",   (scratch / "user").string(),
                                          "--config",   config.string(), "--screenshot", shots.string()};
    auto args = [&](const std::filesystem::path& script) {
        std::vector<std::string> all = common;
        all.insert(all.end(), {"--script", script.string()});
        return all;
    };

    const ProgramRun run = RunRhythmpad(args(first));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const ProgramRun next = RunRhythmpad(args(again));
    ASSERT_EQ(next.ExitCode, 0) << next.Output;
    EXPECT_EQ(next.Output.find("/api_v2/account/reg"), std::string::npos) << "the second run registers nothing";
    EXPECT_EQ((run.Output + next.Output).find("drum-pass"), std::string::npos) << "the password is never printed";

    // Both runs write into one directory, so each picture needs its own name: a second "main"
    // would replace the first run's, hence "main-again".
    for (const char* name : {"logon-agreement", "logon", "phone-logon", "forget", "reg", "main", "profile",
                             "home-setting", "main-again"}) {
        SCOPED_TRACE(name);
        const Picture picture = ReadPng(shots / (std::string(name) + ".png"));
        EXPECT_EQ(picture.Width, 720);
        EXPECT_EQ(picture.Height, 1280);
        // The size check alone would pass a blank page; more than 20 colours means something was
        // drawn.
        EXPECT_GT(picture.DistinctColours(), 20u);
    }
}

} // namespace
} // namespace rp::test
