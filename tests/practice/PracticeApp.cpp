/*
 * Runs the whole app inside a test, against a server process started for that test. SetUp starts
 * the server, writes a config pointing at it, starts the app, passes the log-on screen and logs on
 * through the web API; TearDown stops the app. Everything in between moves by frames: StepUntil
 * drives them until a condition holds, and waiting for forms, replies and the pad is built on it.
 * Because virtual time and the server's real time run apart, it treats frames with a request under
 * way differently.
 */
#include "PracticeApp.h"

#include "device/BluetoothComponent.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/HttpManager.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "support/ProgramRun.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

namespace rp::test {

void PracticeApp::SetUp()
{
    Server = std::make_unique<LoopbackServer>();
    ASSERT_FALSE(Server->Url().empty()) << "the reference server did not start: " << Server->Errors();
    // Both address keys get the same server, so the app reaches it whichever of them it uses. The
    // server must be up by now, since its port is part of the address.
    const auto config = Scratch.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + Server->Url() +
                                                         R"(", "TestWebAccountUrl": ")" + Server->Url() +
                                                         R"("}, "Bluetooth": )" + BluetoothSettings() + "}");
    AppOptions options;
    options.DataDir = RP_BUILD_DATA;
    options.UserDir = Scratch / "user";
    options.ConfigFile = config;
    options.Pictures = false;
    options.WaitFormSeconds = 5.f;
    App = std::make_unique<AppRunner>(options);
    auto started = App->Start();
    ASSERT_TRUE(started) << started.error();
    // The number of tables the app loads. It has to change along with that set, or every test on
    // this fixture stops here.
    ASSERT_TRUE(StepUntil([this] { return App->LoadedTables().size() == 9; })) << "the tables did not load";
    // Past the log-on screen, as a log-on would go: it must not come up over the forms under test.
    ASSERT_TRUE(StepUntil([] { return GameEntry::UI && GameEntry::UI->Manager().IsOpen(UIFormId::UILogOn); }, 10.f))
        << "the log-on form did not open";
    GameEntry::Procedure->ChangeState(ProcedureState::WorldMap);
    Step(0.5f);

    // The demo account of the server's seed.
    std::string reply = Call([](std::function<void(const std::string&)> done) {
        AccountLogonProto logon;
        logon.Mobile = "13800000000";
        logon.Pwd = "rhythm123";
        logon.Send(
            [done](HttpCallBackArgs& args) { RetValue::Pass(args, [done](const auto& v) { done(v.value_or("")); }); });
    });
    // With the log-on form passed over, the session's user is filled in here. UserId stays 0 if
    // the reply holds no account, and the check below then prints the reply.
    RetAccountLogonProto::GetEntity(reply, [this](const RetAccountLogonProto& r) {
        UserId = r.UserId;
        auto* user = GameEntry::Data->User();
        user->AccountId = r.UserId;
        user->AccountEntity.Update(r.UserId, r.OpenId, r.Mobile, r.NickName, r.ImgHead, r.Score, true,
                                   std::string("Tibu-Sim"), r.ImgBg, r.ImgPet);
    });
    ASSERT_GT(UserId, 0) << reply;
}

void PracticeApp::TearDown()
{
    // SetUp may have stopped before the app was made, so the pointer can be null. The server is a
    // member and still runs while the app stops.
    if (App) App->Stop();
    App.reset();
}

bool PracticeApp::StepUntil(const std::function<bool()>& done, float seconds)
{
    // Half a second becomes 30 frames. The condition is tested before each one, so no time passes
    // if it already holds.
    const int frames = static_cast<int>(seconds * 60.f);
    // The server answers on the machine's clock: while a request is out, frames wait for it a
    // little and do not count against the budget (a loaded machine answers late, not never).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < frames;) {
        if (done()) return true;
        // Only frames without an open request use up the budget. The app is stepped either way, so
        // more virtual time than `seconds` may go by while the server works, up to 60 s of real
        // time.
        if (HttpIdle()) {
            ++i;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (std::chrono::steady_clock::now() > giveUp) break;
        }
        App->StepFrame();
    }
    // The last frame may have fulfilled the condition, so it is tested once more.
    return done();
}

bool PracticeApp::HttpIdle()
{
    auto* manager = GameEntry::Http ? GameEntry::Http->Manager() : nullptr;
    return !manager || (manager->QueuedCount() == 0 && manager->CurrentRoutine() == nullptr);
}

bool PracticeApp::WaitReplies()
{
    // The condition is the same idleness that makes frames count, so the 20 s are never used up;
    // the real-time limit in StepUntil is what ends a wait for a lost reply.
    return StepUntil([this] { return HttpIdle(); }, 20.f);
}

void PracticeApp::Step(float seconds)
{
    auto stepped = App->Driver()->Step(seconds);
    // A fatal check leaves only this helper. The calling test goes on, though it is marked as
    // failed.
    ASSERT_TRUE(stepped) << stepped.error();
}

void PracticeApp::Click(const std::string& path)
{
    auto clicked = App->Driver()->Click(path);
    ASSERT_TRUE(clicked) << clicked.error();
}

std::string PracticeApp::TextOf(const std::string& path)
{
    auto text = App->Driver()->Text(path);
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::string();
}

bool PracticeApp::IsActive(const std::string& path)
{
    auto active = App->Driver()->Active(path);
    EXPECT_TRUE(active) << active.error();
    return active && *active;
}

bool PracticeApp::IsOpen(int32_t formId)
{
    return GameEntry::UI->Manager().GetOpenForm(formId) != nullptr;
}

UIFormBase* PracticeApp::Open(int32_t formId, BaseParams* params)
{
    GameEntry::UI->OpenUIForm(formId, params);
    // The result is not checked here: a form that did not open shows as the null returned below.
    StepUntil([&] { return IsOpen(formId); }, 3.f);
    // Its first frame: OnInit and OnOpen have run, and the opening tween is over.
    Step(0.3f);
    return GameEntry::UI->Manager().GetOpenForm(formId);
}

void PracticeApp::ConnectPad()
{
    BluetoothComponent* pad = GameEntry::Bluetooth;
    ASSERT_NE(pad, nullptr);
    pad->BluetoothName = "Tibu-Sim";
    pad->BluetoothAddress = "C0:DE:5A:D0:00:01";
    pad->Connect(nullptr);
    ASSERT_TRUE(StepUntil([pad] { return pad->IsConnected; }, 2.f));
    Step(0.1f);
}

// `answered` is kept apart from the text because a failed call is passed on as empty text, and
// that must end the wait too.
std::string PracticeApp::Call(const std::function<void(std::function<void(const std::string&)>)>& send)
{
    bool answered = false;
    std::string inner;
    send([&](const std::string& text) {
        answered = true;
        inner = text;
    });
    EXPECT_TRUE(StepUntil([&] { return answered; }, 10.f)) << "no reply";
    return inner;
}

std::string PracticeApp::Admin(const std::vector<std::string>& args)
{
    // Runs the server program a second time, on the running server's data folder, so that what it
    // adds is there for the app under test.
    std::vector<std::string> all{"--data", Server->DataDir().string(), "admin"};
    all.insert(all.end(), args.begin(), args.end());
    auto run = RunProgram(BuiltProgram("tools/server/rhythmpad-server"), all);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return run.Output;
}

} // namespace rp::test
