// From the first start to the main menu and back, against the reference server: the agreement
// and its toggle, registration with the SMS code, the automatic log-on after a restart, a wrong
// password, the password reset with its countdown, and a reply cut off in the middle.

#include "AccountAppFixture.h"

#include "engine/Log.h"
#include "framework/GameEntry.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "platform/Platform.h"
#include "platform/system/FakeSystem.h"
#include "session/AccountStore.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rp::test {
namespace {

// Drives the whole app through scripts from the first start to the main menu, then checks what is
// left in AccountStore, the user data, the procedure state and the log. A test that needs a second
// run calls Stop and then Start: the same user folder plays a restart, another folder plays a
// phone without stored credentials. CuttingServer replaces the reference server for one test and
// answers from its own thread. The function below searches the list of forms asked for so far, so
// a form that was refused is simply absent from it.
bool Requested(int32_t formId)
{
    const auto& asked = GameEntry::UI->RequestedForms();
    return std::find(asked.begin(), asked.end(), formId) != asked.end();
}

// Joins the raw bytes of every regular file below the folder, in whatever order the iterator
// yields them. That is enough for a substring search, where a hit in any file counts.
std::string ReadAll(const std::filesystem::path& folder)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

// Walks through three runs on one user folder: the panel closed without accepting, then accepted,
// then not shown again.
TEST_F(AccountAppTest, TheFirstStartShowsTheAgreementAndTheToggleGuardsEveryWayIn)
{
    // The ASSERT macros inside Start return only from Start, so this wrapper is what ends the test
    // when the app did not come up.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 0.2\nexpect-active UILogOnForm/GoDeal true\n"
                    "expect-active UILogOnForm/BtnApple false\n"));
    // The panel's close only hides it: the next start shows it again.
    ASSERT_TRUE(Run("click UILogOnForm/GoDeal/Panel/BtnDealClose\nexpect-active UILogOnForm/GoDeal false\n"));
    EXPECT_FALSE(AccountStore::DealAccepted());

    // Each pass steps 1.5 beyond its check so that the toast is gone before the next button; a
    // second tip is dropped while one is showing.
    for (const char* way : {"BtnLogOn", "BtnReg"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(Run(std::string("click UILogOnForm/") + way +
                        "\nstep 0.3\n"
                        "expect-text UITipForm/Toast/TxtContent 请先同意《用户协议》和《隐私政策》\nstep 1.5\n"));
    }
    // The tip alone would not prove the refusal: neither form may even have been asked for.
    EXPECT_FALSE(Requested(UIFormId::UIPhoneLogOn));
    EXPECT_FALSE(Requested(UIFormId::UIReg));

    // The agreement pages open in the browser (recorded in a headless run).
    ASSERT_TRUE(Run("click UILogOnForm/Agree/BtnPrivacy\n"));
    // The cast yields null when the platform does not run on the fake system, hence the assertion
    // before OpenedUrls is read.
    auto* system = dynamic_cast<FakeSystem*>(Platform::Get().System.get());
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->OpenedUrls.size(), 1u);
    EXPECT_EQ(system->OpenedUrls[0], mServer.Url() + "/api_v2/app/privacy");
    // Without a browser the tip says where the page is.
    system->NoBrowser = true;
    ASSERT_TRUE(Run("step 1.5\nclick UILogOnForm/Agree/BtnPrivacy\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent "
                    "\"无法打开浏览器，请在浏览器中打开 " +
                    mServer.Url() + "/api_v2/app/privacy\"\nstep 3.5\n"));
    system->NoBrowser = false;

    // With the toggle on, the same button now opens its form. The panel was only closed in this
    // run, so the agreement is still not accepted when the run ends.
    ASSERT_TRUE(Run("click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\n"));
    Stop();

    // Not accepted yet: the panel again; accepted once, never again, and nothing is sent.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 0.2\nexpect-active UILogOnForm/GoDeal true\n"
                    "click UILogOnForm/GoDeal/Panel/Buttons/BtnSure\nexpect-active UILogOnForm/GoDeal false\n"));
    EXPECT_TRUE(AccountStore::DealAccepted());
    Stop();
    ASSERT_NO_FATAL_FAILURE(Start());
    Log::Capture log;
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 1\nexpect-active UILogOnForm/GoDeal false\n"));
    // The capture starts after Start, so this covers the log from the script onwards. With no
    // stored account there is nothing to log on with.
    EXPECT_FALSE(log.Contains("/api_v2/account/login"));
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
}

TEST_F(AccountAppTest, ANewcomerRegistersReachesTheMainMenuAndIsLoggedOnAutomaticallyAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Log::Capture log;
    ASSERT_TRUE(Register("13800000001", "小鼓手", "drum-4-ever"));
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::WorldMap);
    // Kept for the comparison after the restart, where the same id shows that the log-on found
    // this account and did not make another.
    const int32_t id = GameEntry::Data->User()->AccountId;
    EXPECT_GT(id, 0);
    // OpenId is optional; a missing one becomes an empty string and fails the next check.
    const std::string openId = GameEntry::Data->User()->AccountEntity.OpenId.value_or("");
    EXPECT_FALSE(openId.empty());
    EXPECT_EQ(Text("UIMainForm/TopCard/TxtNick"), "小鼓手");
    EXPECT_EQ(Text("UIMainForm/TopCard/TxtId"), "ID:" + openId);
    // The main menu fetched the instrument delay when it opened.
    EXPECT_TRUE(log.Contains("/vq/game/midi/config"));

    EXPECT_EQ(AccountStore::Mobile().value_or(""), "13800000001");
    EXPECT_EQ(AccountStore::Pwd().value_or(""), "drum-4-ever");
    // The password shows in no log line and in no plain file of the user folder.
    EXPECT_FALSE(log.Contains("drum-4-ever"));
    Stop();
    // Read after Stop, so what the app writes while closing is searched as well.
    EXPECT_EQ(ReadAll(mScratch / "user").find("drum-4-ever"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(Start());
    // Nothing is typed or clicked in this run, so UIMain can only be reached with the credentials
    // kept by the first one.
    ASSERT_TRUE(Run("wait-form UIMain\nstep 0.5\nexpect-text UIMainForm/TopCard/TxtNick 小鼓手\n"));
    EXPECT_FALSE(Active("UILogOnForm/GoDeal"));
    EXPECT_EQ(GameEntry::Data->User()->AccountId, id);
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::WorldMap);
}

// The account is made in one user folder and the log-on is tried from another, so the right
// password is known to the server but not to the local store.
TEST_F(AccountAppTest, AWrongPasswordShowsItsTipAndKeepsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Register("13800000002", "小鼓手", "right-pass"));
    Stop();

    // Another phone: it knows nothing of the account.
    ASSERT_NO_FATAL_FAILURE(Start("other-phone"));
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 0.2\nclick UILogOnForm/GoDeal/Panel/Buttons/BtnSure\n"
                    "click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\nstep 0.5\n"
                    "type UIPhoneLogOnForm/InputPhone 13800000002\ntype UIPhoneLogOnForm/InputPwd wrong-pass\n"
                    "click UIPhoneLogOnForm/BtnConfirm\nwait-form UITip\nstep 0.1\nexpect-text "
                    "UITipForm/Toast/TxtContent 手机号或密码错误\n"
                    "step 2\n"));
    // A start logs on with what it finds in the store, so a refused attempt must leave both
    // entries empty.
    EXPECT_FALSE(AccountStore::Mobile());
    EXPECT_FALSE(AccountStore::Pwd());
    EXPECT_EQ(GameEntry::Data->User()->AccountId, 0);
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
    // The password field draws bullets, never the password.
    mApp->Driver()->Find("UIPhoneLogOnForm/InputPwd")->GetComponent<InputField>()->SetText("");
    ASSERT_TRUE(Run("type UIPhoneLogOnForm/InputPwd right-pass\n"));
    // "right-pass" has ten characters, so ten bullets are drawn. With the refused password still
    // in the field there would be twenty.
    EXPECT_EQ(Text("UIPhoneLogOnForm/InputPwd/Text"), "••••••••••");

    // Same form, same run: a refused attempt must not block the next one.
    ASSERT_TRUE(Run("click UIPhoneLogOnForm/BtnConfirm\nwait-form UIMain\n"));
    EXPECT_EQ(AccountStore::Pwd().value_or(""), "right-pass");
}

// Takes one code button through a refused request, a countdown ended by closing the form and a
// countdown that runs out, and only then resets the password.
TEST_F(AccountAppTest, APasswordResetCountsDownItsCodeButtonAndTheNewPasswordLogsOn)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Register("13800000003", "小鼓手", "old-pass"));
    Stop();

    ASSERT_NO_FATAL_FAILURE(Start("other-phone"));
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 0.2\nclick UILogOnForm/GoDeal/Panel/Buttons/BtnSure\n"
                    "click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\nstep 0.5\n"
                    "click UIPhoneLogOnForm/BtnForget\nwait-form UIForget\nstep 0.5\n"));
    // A number nobody registered: the server refuses the code, so no countdown starts and the
    // button is back for a corrected number.
    auto* send = mApp->Driver()->Find("UIForgetForm/BtnSend");
    // The pointer is read again after the form has been closed and reopened, so the test relies on
    // the form keeping its nodes.
    ASSERT_NE(send, nullptr);
    // Without a wait-idle the request is still under way when the next line looks at the button.
    ASSERT_TRUE(Run("type UIForgetForm/InputPhone 19900000000\nclick UIForgetForm/BtnSend\n"));
    EXPECT_FALSE(send->GetComponent<Button>()->Interactable) << "no second press while the code is asked for";
    // wait-idle lets the refusal arrive. The plain label instead of a number of seconds shows that
    // no countdown was started.
    ASSERT_TRUE(Run("wait-idle\nstep 0.1\nexpect-text UIForgetForm/BtnSend 发送验证码\n"));
    EXPECT_TRUE(send->GetComponent<Button>()->Interactable);
    // A sent code starts the countdown; closing the form stops it and gives the button back.
    mApp->Driver()->Find("UIForgetForm/InputPhone")->GetComponent<InputField>()->SetText("");
    // The label reads 59 at the first look; 2.5 seconds later two more ticks have passed and it
    // reads 57.
    ASSERT_TRUE(
        Run("type UIForgetForm/InputPhone 13800000003\nclick UIForgetForm/BtnSend\nwait-idle\n"
            "step 0.05\nexpect-text UIForgetForm/BtnSend 59秒\nstep 2.5\nexpect-text UIForgetForm/BtnSend 57秒\n"));
    EXPECT_FALSE(send->GetComponent<Button>()->Interactable) << "no second press during the countdown";
    ASSERT_TRUE(Run("click UIForgetForm/BtnClose\nstep 0.5\n"));
    // Nearly a minute of the countdown was still left, so the label and the button can only have
    // been reset by the close.
    EXPECT_EQ(Text("UIForgetForm/BtnSend"), "发送验证码");
    EXPECT_TRUE(send->GetComponent<Button>()->Interactable);

    ASSERT_TRUE(Run("click UIPhoneLogOnForm/BtnForget\nwait-form UIForget\nstep 0.5\n"));
    // The field keeps its text; start from an empty one.
    mApp->Driver()->Find("UIForgetForm/InputPhone")->GetComponent<InputField>()->SetText("");
    // This is a second code for the same number within a minute of the first; the fixture's
    // --sms-interval 0 lets it through.
    ASSERT_TRUE(Run("type UIForgetForm/InputPhone 13800000003\nclick UIForgetForm/BtnSend\nwait-idle\n"));
    // The whole countdown on the virtual clock (60 ticks a second apart), then the button is back.
    const int started = std::atoi(Text("UIForgetForm/BtnSend").c_str());
    ASSERT_TRUE(Run("step 30\n"));
    // atoi stops at the first character that is no digit, so "29秒" gives 29.
    const int halfway = std::atoi(Text("UIForgetForm/BtnSend").c_str());
    // One tick either way is allowed: starting from 59, a reading of 28, 29 or 30 passes.
    EXPECT_TRUE(halfway >= started - 31 && halfway <= started - 29) << started << " then " << halfway;
    // With the 30 stepped before, 62 seconds have gone by, more than the whole countdown.
    ASSERT_TRUE(Run("step 32\nexpect-text UIForgetForm/BtnSend 发送验证码\n"));
    EXPECT_TRUE(send->GetComponent<Button>()->Interactable);
    // SmsCode runs while this string is being built, before the first line of the script, so the
    // code must already have been sent by the click above.
    ASSERT_TRUE(Run("type UIForgetForm/InputCode " + SmsCode("13800000003") +
                    "\ntype UIForgetForm/InputPwd new-pass\ntype UIForgetForm/InputVerify new-pass\n"
                    "click UIForgetForm/BtnConfirm\nwait-form UITip\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent "
                    "修改成功\nstep 1.5\n"));
    EXPECT_FALSE(Active("UIForgetForm/BtnConfirm")) << "the reset form closes after its tip";
    EXPECT_FALSE(AccountStore::Pwd()) << "a reset keeps no credentials";

    // Nothing was kept by the reset, so the new password has to be typed to show that the server
    // took it.
    ASSERT_TRUE(Run("type UIPhoneLogOnForm/InputPhone 13800000003\ntype UIPhoneLogOnForm/InputPwd new-pass\n"
                    "click UIPhoneLogOnForm/BtnConfirm\nwait-form UIMain\n"));
}

// A web API that answers the launch and cuts every other reply off after half of it.
class CuttingServer {
public:
    explicit CuttingServer(std::string initReply) : mInit(std::move(initReply))
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays zero from the initialisation above, so the system picks a free one.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        ::listen(mSocket, 8);
        // getsockname has written the chosen port back into address, in network byte order, hence
        // ntohs.
        mUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        // Started last: the socket is listening by now, and mStop and mCut, which Serve uses, are
        // initialised before the constructor body runs although they are declared after mThread.
        mThread = std::thread([this] { Serve(); });
    }
    ~CuttingServer()
    {
        // The order matters: shutdown makes a blocked accept return with an error, Serve then
        // returns, and only then can join finish. Destroying a thread that was not joined would
        // terminate the program.
        mStop = true;
        ::shutdown(mSocket, SHUT_RDWR);
        ::close(mSocket);
        mThread.join();
    }
    const std::string& Url() const { return mUrl; }
    int Cut() const { return mCut; }

private:
    void Serve()
    {
        while (!mStop) {
            const int client = ::accept(mSocket, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[4096];
            // Headers, then as much body as they announce.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // The launch is answered in full, because the app has to get as far as the log-on form
            // before a reply can be cut.
            const bool init = request.find("/api_v2/init") != std::string::npos;
            // Value is JSON text inside a JSON string, hence the escaped quotes. Sent whole, it
            // would report a successful log-on of user 7.
            const std::string body =
                init
                    ? mInit
                    : R"({"HasError":false,"ErrorCode":0,"Value":"{\"IsSuccess\":\"1\",\"UserId\":7,\"Mobile\":\"13800000009\"}"})";
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n";
            // The header gives the full size even for a cut reply: for a body of 100 bytes it
            // announces 100, then 50 are sent and the connection closes, which lets the client
            // notice the gap.
            const std::string reply = init ? head + body : head + body.substr(0, body.size() / 2);
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            if (!init) ++mCut;
            ::close(client);
        }
    }

    std::string mInit;
    int mSocket = -1;
    std::string mUrl;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    // Raised by the server thread and read by the test through Cut, hence atomic.
    std::atomic<int> mCut{0};
};

TEST_F(AccountAppTest, ALogOnReplyCutOffMidwayKeepsNothing)
{
    CuttingServer server(
        R"({"HasError":false,"ErrorCode":0,"Value":"{\"InnerVersion\":\"1\",\"ServerTime\":\"1800000000\",\"SourceUrl\":\"http://127.0.0.1:9/assets/\",\"TDAppId\":\"\",\"IsOpenTD\":\"0\",\"PayServerNo\":\"0\"}"})");
    // Points the app at the cutting server; the fixture's reference server runs too but is not
    // used by this run.
    ASSERT_NO_FATAL_FAILURE(Start("user", server.Url()));
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 0.2\nclick UILogOnForm/GoDeal/Panel/Buttons/BtnSure\n"
                    "click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\nstep 0.5\n"
                    "type UIPhoneLogOnForm/InputPhone 13800000009\ntype UIPhoneLogOnForm/InputPwd some-pass\n"
                    "click UIPhoneLogOnForm/BtnConfirm\nwait-form UITip\nstep 2\n"));
    // Shows that a shortened reply was really sent, so the empty store below is not just the
    // result of a request that was never made.
    EXPECT_GE(server.Cut(), 1);
    EXPECT_FALSE(AccountStore::Mobile());
    EXPECT_FALSE(AccountStore::Pwd());
    EXPECT_EQ(GameEntry::Data->User()->AccountId, 0);
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
    EXPECT_TRUE(Active("UIPhoneLogOnForm/BtnConfirm")) << "the form stays for another try";
}

} // namespace
} // namespace rp::test
