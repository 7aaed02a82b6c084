#pragma once
// The whole app in this process on the virtual clock, against the reference server on a loopback
// port, driven by script lines as a pupil would use it. The user folder lives as long as the
// fixture, so a restart finds what the last run kept.

#include "AppTestKit.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "engine/ui/AutomationDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace rp::test {

class AccountAppTest : public ::testing::Test {
protected:
    // Codes may follow each other at once: the tests run faster than the real minute.
    explicit AccountAppTest(std::vector<std::string> serverFlags = {"--sms-interval", "0"})
        : mServer(std::move(serverFlags))
    {}

    void SetUp() override { ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start"; }
    void TearDown() override { Stop(); }

    // A run of the app on `user` (default: the fixture's user folder) against `url` (default:
    // the loopback server).
    void Start(const std::string& user = "user", std::string url = {}, bool pictures = false)
    {
        if (url.empty()) url = mServer.Url();
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / user;
        options.Pictures = pictures;
        options.ScreenshotDir = mScratch / "shots";
        options.WaitFormSeconds = 300.f;
        options.ConfigFile =
            mScratch.Write("config-" + user + ".json",
                           R"({"Http": {"WebAccountUrl": ")" + url + R"(", "TestWebAccountUrl": ")" + url + R"("}})");
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        mApp->StepFrame();
        ASSERT_NE(mApp->Driver(), nullptr);
    }
    void Stop()
    {
        if (mApp) mApp->Stop();
        mApp.reset();
    }

    // Runs script lines; the failing line and its message on failure.
    ::testing::AssertionResult Run(const std::string& script)
    {
        std::istringstream in(script);
        auto done = RunScript(*mApp->Driver(), in);
        if (done) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "line " << done.error().Line << " (" << done.error().Text << "): " << done.error().Message;
    }

    // The code the server's SMS sender wrote for the number.
    std::string SmsCode(const std::string& mobile)
    {
        const ProgramRun run =
            RunProgram(BuiltProgram("tools/server/rhythmpad-server"),
                       {"admin", "sms-code", "--data", mServer.DataDir().string(), mobile}, {.SeparateErrors = true});
        if (run.ExitCode != 0) ADD_FAILURE() << "no code for " << mobile << ": " << run.Errors;
        std::string code = run.ExitCode == 0 ? run.Output : std::string();
        while (!code.empty() && (code.back() == '\n' || code.back() == '\r')) code.pop_back();
        return code;
    }

    std::string Text(const std::string& path)
    {
        auto text = mApp->Driver()->Text(path);
        return text ? *text : "(" + text.error() + ")";
    }
    bool Active(const std::string& path)
    {
        auto active = mApp->Driver()->Active(path);
        return active && *active;
    }

    // From the first start to the main menu: the agreement, then registration with the SMS code.
    ::testing::AssertionResult Register(const std::string& mobile, const std::string& nick, const std::string& pwd)
    {
        auto first = Run("wait-form UILogOn\nstep 0.2\nclick UILogOnForm/GoDeal/Panel/Buttons/BtnSure\n"
                         "click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnReg\nwait-form UIReg\nstep 0.5\n"
                         "type UIRegForm/InputPhone " +
                         mobile + "\ntype UIRegForm/InputNick \"" + nick +
                         "\"\n"
                         "click UIRegForm/BtnSend\nwait-idle\n");
        if (!first) return first;
        return Run("type UIRegForm/InputCode " + SmsCode(mobile) + "\ntype UIRegForm/InputPwd " + pwd +
                   "\ntype UIRegForm/InputVerify " + pwd +
                   "\nclick UIRegForm/BtnConfirm\nwait-form UIMain\nstep 0.1\nwait-idle\nstep 0.5\n");
    }

    LoopbackServer mServer;
    ScratchDir mScratch{"rp-account"};
    std::unique_ptr<AppRunner> mApp;
};

} // namespace rp::test
