#pragma once
// The app inside the test process on the build's data and a user folder of the test's, its web
// API at a loopback address, started up to the log-on step.

#include "app/AppRunner.h"
#include "account/AccountSession.h"
#include "app/AppScript.h"
#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace rp::test {

class InProcessApp {
public:
    ~InProcessApp() { Stop(); }

    // A fatal test failure when the app does not start or does not reach the log-on step.
    // `config`: the --config overrides, if any; with `pictures`, frames are drawn offscreen and
    // screenshots with a relative name go there.
    void Start(const std::filesystem::path& userDir, const std::string& webApiUrl,
               const std::filesystem::path& config = {}, const std::filesystem::path& pictures = {})
    {
        AppOptions options;
        options.Pictures = !pictures.empty();
        options.ScreenshotDir = pictures;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = userDir;
        options.ConfigFile = config;
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        auto* http = mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>();
        http->WebAccountUrl = http->TestWebAccountUrl = webApiUrl;
        mApp->StepFrame();
        ASSERT_TRUE(StepUntil([] { return GameEntry::Procedure->CurrProcedureState() == ProcedureState::LogOn; }, 30));
    }

    // Before the fixture's own members go: forms may still hold them.
    void Stop()
    {
        if (mApp) mApp->Stop();
        mApp.reset();
    }

    // Frames until done, at most `seconds` on the virtual clock. Replies from the server take
    // real time: while a request is out, frames wait for it a little and do not count against
    // the budget (a loaded machine answers late, not never), within a real-time guard.
    bool StepUntil(const std::function<bool()>& done, float seconds)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int i = 0; i < int(seconds * 60) && !done();) {
            if (WebIdle()) {
                ++i;
            } else if (std::chrono::steady_clock::now() > giveUp) {
                break;
            }
            mApp->StepFrame();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The server's demo pupil, logged on through the web API and kept in the session as the
    // log-on screen leaves it; then the main menu. The server checks the password with a
    // deliberately slow hash, hence the long wait.
    void LogOnDemoPupil()
    {
        AccountLogonProto proto;
        proto.Mobile = "13800000000";
        proto.Pwd = "rhythm123";
        bool done = false;
        GameEntry::Http->SendProto(proto, [&](HttpCallBackArgs& args) {
            RetValue::Pass(args, [&](const std::optional<std::string>& value) {
                RetAccountLogonProto::GetEntity(value, &AccountSession::ApplyLogOn);
            });
            done = true;
        });
        ASSERT_TRUE(StepUntil([&] { return done; }, 120));
        ASSERT_GT(GameEntry::Data->User()->AccountId, 0);
        GameEntry::Procedure->ChangeState(ProcedureState::WorldMap);
    }

    AppRunner* operator->() const { return mApp.get(); }

    // The open form of that id as its own type, or null.
    template<class F>
    F* Form(int32_t id) const
    {
        return dynamic_cast<F*>(GameEntry::UI->Manager().GetOpenForm(id));
    }
    // A click through the automation driver, as a pupil's tap; a test failure when nothing is there.
    void Click(const std::string& path)
    {
        auto clicked = mApp->Driver()->Click(path);
        ASSERT_TRUE(clicked) << clicked.error();
    }
    double Now() { return mApp->GetWorld().GetClock().Now(); }

private:
    std::unique_ptr<AppRunner> mApp;
};

} // namespace rp::test
