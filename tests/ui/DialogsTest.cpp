// The tip, dialog, launch, loading and network-wait forms.

#include "FormFixture.h"

#include "engine/Node.h"
#include "engine/render/TextEngine.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/SysEventId.h"
#include "network/HttpComponent.h"
#include "network/replies/RetValue.h"
#include "platform/http/FakeHttpClient.h"
#include "ui/UIFormId.h"
#include "ui/forms/UIDialogForm.h"
#include "ui/forms/UILaunchForm.h"
#include "ui/forms/UILoadingForm.h"
#include "ui/forms/UITipForm.h"

namespace rp::test {
namespace {

// Helpers that read a form through node paths, so the cases check what the pupil would see and not
// the form's fields.
class Dialogs : public FormFixture {
protected:
    std::string TextOf(UIFormBase* form, const char* path)
    {
        Node* n = form ? form->GetNode()->Find(path) : nullptr;
        Text* t = n ? n->GetComponent<Text>() : nullptr;
        return t ? t->Content() : "<none>";
    }
    // Asks for the state in the whole hierarchy: a node under an inactive parent is not shown, and
    // neither is one that does not exist.
    bool Shown(UIFormBase* form, const char* path)
    {
        Node* n = form ? form->GetNode()->Find(path) : nullptr;
        return n && n->ActiveInHierarchy();
    }
    // Returns nullptr when the dialog is not open within WaitOpen's two seconds, so callers assert
    // on the result first. The callbacks are moved into the form and run later, after this call
    // has returned; what they capture must outlive the dialog's use.
    UIDialogForm* OpenDialog(DialogFormType type, const std::string& content, const std::string& title = {},
                             BaseAction<> onConfirm = nullptr, BaseAction<> onCancel = nullptr)
    {
        UI().OpenDialogForm(type, content, title, std::move(onConfirm), std::move(onCancel));
        if (!WaitOpen(UIFormId::UIDialog)) return nullptr;
        // A freshly loaded form counts as open before its init and open hooks have run; they run
        // in its first frame, and only then are the title, text and buttons set.
        Frames(1);
        return OpenAs<UIDialogForm>(UIFormId::UIDialog);
    }
    // Sends one float the way the framework's senders do. The params live on this stack frame, so
    // the pointer is good only while Dispatch runs.
    void Dispatch(uint16_t id, float value)
    {
        BaseParams p;
        p.FloatParam1 = value;
        GameEntry::Event->CommonEvent->Dispatch(id, &p);
    }
};

TEST_F(Dialogs, TheTipShowsItsTextClosesAfterItsTimeAndThenRunsItsCallback)
{
    int done = 0;
    UI().OpenTipForm("网络连接失败", 1.5f, [&] { ++done; });
    ASSERT_TRUE(WaitOpen(UIFormId::UITip));
    Frames(1);
    auto* tip = OpenAs<UITipForm>(UIFormId::UITip);
    EXPECT_EQ(TextOf(tip, "Toast/TxtContent"), "网络连接失败");

    // A second tip while one shows is dropped.
    int second = 0;
    UI().OpenTipForm("第二条", 1.f, [&] { ++second; });
    // One frame and 1.2 s have passed of the tip's 1.5 s, so it must still be open with its first
    // text. The next 0.6 s reach about 1.8 s, which leaves some 0.3 s for the tween after the time
    // is up.
    mHost->RunFor(1.2f);
    EXPECT_TRUE(UI().Manager().IsOpen(UIFormId::UITip));
    EXPECT_EQ(TextOf(tip, "Toast/TxtContent"), "网络连接失败");
    EXPECT_EQ(done, 0);
    mHost->RunFor(0.6f); // the time is up and the shrinking tween has played
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UITip));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(second, 0);
    // Two more seconds would bring out a timer or tween that was left running and called back a
    // second time.
    mHost->RunFor(2.f);
    EXPECT_EQ(done, 1);

    // The cached tip comes back with the next text.
    UI().OpenTipForm("再来一次", 0.5f);
    // No wait is needed here: a cached form opens inside the call, with its text already set.
    EXPECT_TRUE(UI().Manager().IsOpen(UIFormId::UITip));
    EXPECT_EQ(OpenAs<UITipForm>(UIFormId::UITip), tip);
    EXPECT_EQ(TextOf(tip, "Toast/TxtContent"), "再来一次");
}

// The order of the cases matters. All three use the same cached tip, so the short text after the
// long one proves that the toast shrinks back and does not keep the grown height.
TEST_F(Dialogs, ALongTipWrapsAndItsToastGrowsToShowEveryLine)
{
    const std::string longText = "设备连接已断开，请确认练习垫电源已打开并靠近手机，然后在蓝牙设备中重新搜索连接";
    struct Case {
        std::string Content;
        bool Grows;
    };
    for (const Case& c : {Case{"网络连接失败", false}, Case{longText, true}, Case{"再来一次", false}}) {
        SCOPED_TRACE(c.Content);
        // Five seconds is far longer than one pass takes, so the tip cannot time out while it is
        // measured; it is hidden by hand at the end of the pass.
        UI().OpenTipForm(c.Content, 5.f);
        ASSERT_TRUE(WaitOpen(UIFormId::UITip));
        Frames(1);
        auto* tip = OpenAs<UITipForm>(UIFormId::UITip);
        ASSERT_NE(tip, nullptr);
        Node* toast = tip->GetNode()->Find("Toast");
        ASSERT_NE(toast, nullptr);
        const float height = toast->Rect().sizeDelta.y;
        // One check serves both ways: a short text must leave the toast at 136 or less, a long one
        // must push it above.
        EXPECT_EQ(height > 136.f, c.Grows) << height;
        // Lays the text out at the toast's width less 144, the room left for the text between the
        // sides, to learn how many lines it breaks into.
        const TextLayoutResult& layout = tip->txtContent->LayoutFor(toast->Rect().sizeDelta.x - 144.f, 1.f);
        if (c.Grows) EXPECT_GE(layout.Lines.size(), 2u);
        // The lines together must fit into the height less 32, with half a unit of slack for float
        // rounding. A toast of 136 therefore has room for 104 units of text.
        EXPECT_LE(layout.LineHeight * static_cast<float>(layout.Lines.size()), height - 32.f + 0.5f)
            << "every line of the message fits in the toast";
        UI().HideUIForm(UIFormId::UITip);
    }
}

// The first two codes have their own text; 987654 stands for a code without one and must fall back
// to the general failure text.
TEST_F(Dialogs, TipsBySystemCodeShowTheCodeTable)
{
    struct Case {
        int32_t Code;
        const char* Text;
    };
    for (const Case& c :
         {Case{4002, "请求签名校验失败"}, Case{4004, "登录已失效，请重新登录"}, Case{987654, "操作失败"}}) {
        UI().OpenTipFormBySysCode(c.Code, 0.2f);
        ASSERT_TRUE(WaitOpen(UIFormId::UITip));
        Frames(1);
        EXPECT_EQ(TextOf(Open(UIFormId::UITip), "Toast/TxtContent"), c.Text) << c.Code;
        // The tip asked for 0.2 s, so 0.8 s also covers its closing tween. It has to be gone
        // before the next pass, because a tip requested while one is open is dropped and the next
        // code's text would never appear.
        mHost->RunFor(0.8f);
        ASSERT_FALSE(UI().Manager().IsOpen(UIFormId::UITip));
    }
}

// Covers the two ways a reply can fail: the transport reports an error, or the transport succeeds
// and the error sits in the JSON envelope. In both, Pass opens a tip and does not call the
// handler, which is why one flag is enough for the two.
TEST_F(Dialogs, FailedWebRepliesBecomeTips)
{
    HttpCallBackArgs transport;
    transport.HasError = true;
    transport.Value = "Couldn't connect to server";
    bool passed = false;
    RetValue::Pass(transport, [&](const std::optional<std::string>&) { passed = true; });
    ASSERT_TRUE(WaitOpen(UIFormId::UITip));
    Frames(1);
    // The client's English goes to the log; the pupil reads what to do.
    EXPECT_EQ(TextOf(Open(UIFormId::UITip), "Toast/TxtContent"), "网络连接失败，请检查网络后重试");
    // Waits out the web tip's own time plus half a second for its tween, since the second
    // failure's tip would be dropped while this one is open.
    mHost->RunFor(UI().WebTipSeconds + 0.5f);
    ASSERT_FALSE(UI().Manager().IsOpen(UIFormId::UITip));

    HttpCallBackArgs envelope;
    // Only the body carries the failure here; the HasError member of the args is not set by the
    // test. The number in ErrorCode picks the text.
    envelope.Value = R"({"HasError":true,"ErrorCode":4003})";
    RetValue::Pass(envelope, [&](const std::optional<std::string>&) { passed = true; });
    ASSERT_TRUE(WaitOpen(UIFormId::UITip));
    EXPECT_EQ(TextOf(Open(UIFormId::UITip), "Toast/TxtContent"), "请求已过期，请校准手机时间");
    EXPECT_FALSE(passed);
}

// An empty title falls back to "提示", and only the Confirm type has a cancel button. The cases run
// Confirm, Normal, Confirm on one cached dialog, so the cancel button must go away and come back,
// and nothing may be left over from the opening before.
TEST_F(Dialogs, NormalAndConfirmDialogsShowTheirButtonsAndTitle)
{
    struct Case {
        DialogFormType Type;
        const char* Title;
        const char* ShownTitle;
        bool Cancel;
    };
    for (const Case& c :
         {Case{DialogFormType::Confirm, "", "提示", true}, Case{DialogFormType::Normal, "", "提示", false},
          Case{DialogFormType::Confirm, "退出登录", "退出登录", true}}) {
        UIDialogForm* d = OpenDialog(c.Type, "确定要退出吗？", c.Title);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(TextOf(d, "Panel/TxtTitle"), c.ShownTitle);
        EXPECT_EQ(TextOf(d, "Panel/Body/TxtContent"), "确定要退出吗？");
        EXPECT_EQ(Shown(d, "Panel/Buttons/BtnCancel"), c.Cancel);
        EXPECT_TRUE(Shown(d, "Panel/Buttons/BtnConfitm"));
        EXPECT_TRUE(Shown(d, "Panel/Body/TxtContent"));
        EXPECT_FALSE(Shown(d, "Panel/Body/InputContent"));
        EXPECT_FALSE(Shown(d, "Panel/Body/TxtTip"));
        // Hiding closes at once, without the tween, so the next pass opens the dialog afresh and
        // not while the last one is still on its way out.
        UI().HideUIForm(UIFormId::UIDialog);
    }
}

// The order is the point: if the callback ran first, the dialog it opens would be the one already
// open, and the close that follows would take the new content away.
TEST_F(Dialogs, ConfirmClosesTheDialogBeforeItsCallbackWhichMayOpenAnother)
{
    std::vector<std::string> seen;
    UIDialogForm* d = OpenDialog(
        DialogFormType::Confirm, "第一个", "",
        [&] {
            // Records what the manager says at the moment of the callback, so the order of closing
            // and calling can be checked afterwards.
            seen.push_back(UI().Manager().IsOpen(UIFormId::UIDialog) ? "open" : "closed");
            UI().OpenDialogForm(DialogFormType::Normal, "第二个", "", [&] { seen.push_back("second"); });
        },
        [&] { seen.push_back("cancel"); });
    ASSERT_NE(d, nullptr);
    // Gives the opening time to play out before the button is pressed.
    mHost->RunFor(0.3f);
    ASSERT_TRUE(mDriver->Click("UIDialogForm/Panel/Buttons/BtnConfitm"));
    mHost->RunFor(0.3f);
    // Just one entry: the second dialog now waits for its own confirm, and the first one's cancel
    // callback has not run.
    EXPECT_EQ(seen, std::vector<std::string>{"closed"});
    ASSERT_TRUE(UI().Manager().IsOpen(UIFormId::UIDialog));
    EXPECT_EQ(OpenAs<UIDialogForm>(UIFormId::UIDialog), d) << "the cached dialog is reused";
    EXPECT_EQ(TextOf(d, "Panel/Body/TxtContent"), "第二个");
    EXPECT_FALSE(Shown(d, "Panel/Buttons/BtnCancel"));
    // The same button now belongs to the second dialog. A "closed" added again, or a "cancel",
    // would mean that the first dialog's callbacks had survived the reopening.
    ASSERT_TRUE(mDriver->Click("UIDialogForm/Panel/Buttons/BtnConfitm"));
    mHost->RunFor(0.3f);
    EXPECT_EQ(seen, (std::vector<std::string>{"closed", "second"})) << "each callback once";
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIDialog));
}

TEST_F(Dialogs, CancelClosesAndRunsTheCancelCallback)
{
    int confirmed = 0, cancelled = 0;
    ASSERT_NE(OpenDialog(
                  DialogFormType::Confirm, "删除记录？", "", [&] { ++confirmed; }, [&] { ++cancelled; }),
              nullptr);
    mHost->RunFor(0.3f);
    ASSERT_TRUE(mDriver->Click("UIDialogForm/Panel/Buttons/BtnCancel"));
    // A second tap while the dialog shrinks away runs nothing more.
    UIDialogForm* d = OpenAs<UIDialogForm>(UIFormId::UIDialog);
    // The dialog stays in the open list until its closing tween ends, so it can still be fetched
    // here although cancel has been pressed.
    ASSERT_NE(d, nullptr);
    // Presses the buttons themselves and not through the driver's path. Both must be ignored:
    // confirmed stays 0 and cancelled stays 1.
    d->BtnCancel->Press();
    d->BtnConfitm->Press();
    mHost->RunFor(0.3f);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIDialog));
}

// These types bring their own title and hint, so both text arguments can stay empty. They show an
// input in place of the content text, and hand what was typed to a step in the context's
// DialogSteps and not to a callback passed on opening.
TEST_F(Dialogs, AccountDialogsShowTheirInputAndHint)
{
    struct Case {
        DialogFormType Type;
        const char* Title;
        const char* Hint;
        bool Warning;
    };
    std::string typed;
    // The step captures the local string by reference, so it has to be taken out of the context
    // again before this test returns.
    GameEntry::Context().DialogSteps.ChangeNick = [&](UIDialogForm&, const std::string& input) { typed = input; };
    for (const Case& c : {Case{DialogFormType::Bind, "绑定", "请输入设备编码", false},
                          Case{DialogFormType::LogOut, "注销", "请输入密码", true},
                          Case{DialogFormType::ChangeNick, "修改昵称", "请输入昵称", false}}) {
        UIDialogForm* d = OpenDialog(c.Type, "");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Type(), c.Type);
        EXPECT_EQ(TextOf(d, "Panel/TxtTitle"), c.Title);
        EXPECT_EQ(TextOf(d, "Panel/Body/InputContent/Placeholder"), c.Hint);
        EXPECT_TRUE(Shown(d, "Panel/Body/InputContent"));
        EXPECT_TRUE(Shown(d, "Panel/Buttons/BtnCancel")) << "a way out that does not bind, delete or rename";
        EXPECT_FALSE(Shown(d, "Panel/Body/TxtContent"));
        EXPECT_EQ(Shown(d, "Panel/Body/TxtTip"), c.Warning);
        if (c.Warning) EXPECT_EQ(TextOf(d, "Panel/Body/TxtTip"), "*请谨慎操作，账号注销之后，您的记录将全部销毁");
        mHost->RunFor(0.3f);
        // Text is typed before cancelling, so that a step run by mistake would have something to
        // hand over.
        ASSERT_TRUE(mDriver->Type("UIDialogForm/Panel/Body/InputContent", "typed"));
        ASSERT_TRUE(mDriver->Click("UIDialogForm/Panel/Buttons/BtnCancel"));
        mHost->RunFor(0.3f);
        EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIDialog));
        EXPECT_EQ(typed, "") << "cancel runs no step";
    }
    // Opened again for the confirm path: the same dialog type, this time with the typed name going
    // to the step.
    UIDialogForm* d = OpenDialog(DialogFormType::ChangeNick, "");
    mHost->RunFor(0.3f);
    ASSERT_TRUE(mDriver->Type("UIDialogForm/Panel/Body/InputContent", "小鼓手"));
    ASSERT_TRUE(mDriver->Click("UIDialogForm/Panel/Buttons/BtnConfitm"));
    // The step has run by the time Click returns; no further frame is stepped in between.
    EXPECT_EQ(typed, "小鼓手");
    EXPECT_TRUE(UI().Manager().IsOpen(UIFormId::UIDialog)) << "the step decides when it closes";
    // The step set above does not close the dialog, so the test does. The pointer stays usable
    // afterwards because a closed form is cached and not destroyed, which is also why old input
    // would otherwise come back at the next opening.
    UI().CloseUIForm(d);
    mHost->RunFor(0.3f);
    EXPECT_EQ(d->InputText(), "") << "the input is emptied on close";
    GameEntry::Context().DialogSteps.ChangeNick = nullptr;
}

TEST_F(Dialogs, TheLaunchFormFollowsThePreload)
{
    UI().OpenUIForm(UIFormId::UILaunch);
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    Frames(1);
    // Held in a Ref and not a raw pointer, because the form is destroyed when the preload
    // completes and the Ref then tests false.
    Ref<UILaunchForm> launch(OpenAs<UILaunchForm>(UIFormId::UILaunch));
    EXPECT_FALSE(Shown(launch.Get(), "BtnExit"));
    GameEntry::Event->CommonEvent->Dispatch(SysEventId::PreloadBegin);
    EXPECT_EQ(TextOf(launch.Get(), "TxtTip"), "资源加载中...");
    // The label rounds to a whole percent while the bar keeps the fraction: 37.6 shows as 38% with
    // a bar size of 0.376.
    Dispatch(SysEventId::PreloadUpdate, 37.6f);
    EXPECT_EQ(TextOf(launch.Get(), "TxtTip"), "正在加载资源 38%");
    EXPECT_FLOAT_EQ(launch->BarSize(), 0.376f);
    Dispatch(SysEventId::PreloadUpdate, 100.f);
    EXPECT_EQ(TextOf(launch.Get(), "TxtTip"), "正在加载资源 100%");
    EXPECT_FLOAT_EQ(launch->BarSize(), 1.f);

    GameEntry::Event->CommonEvent->Dispatch(SysEventId::PreloadComplete);
    // The destruction takes effect within the next frame.
    Frames(1);
    EXPECT_FALSE(launch);
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UILaunch));
    // The group is back at its base order of 100, so the launch form has given up its layer slot.
    EXPECT_EQ(UI().Layer().CurrentOrder(1), 100);
    // A listener left behind would point at a destroyed form.
    EXPECT_EQ(GameEntry::Event->CommonEvent->ListenerCount(SysEventId::PreloadUpdate), 0u);
}

TEST_F(Dialogs, ALaunchErrorShowsTheExitButton)
{
    int quits = 0;
    // QuitApplication is static and outlives the form and this test; the lambda refers to a local,
    // so it is cleared at the end.
    UILaunchForm::QuitApplication = [&] { ++quits; };
    UI().OpenUIForm(UIFormId::UILaunch);
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    Frames(1);
    auto* launch = OpenAs<UILaunchForm>(UIFormId::UILaunch);
    GameEntry::Event->CommonEvent->Dispatch(SysEventId::LaunchError);
    EXPECT_EQ(TextOf(launch, "TxtTip"), "无法连接服务器，请检查网络后点“重试”");
    EXPECT_TRUE(Shown(launch, "BtnExit"));
    EXPECT_TRUE(Shown(launch, "BtnRetry"));
    ASSERT_TRUE(mDriver->Click("UILaunchForm/BtnExit"));
    EXPECT_EQ(quits, 1);
    UILaunchForm::QuitApplication = nullptr;
}

// The closed form is only cached, so its label can still be read; it keeps 12.50% because the
// event with 50 no longer reaches it.
TEST_F(Dialogs, TheLoadingFormShowsTheProgressWithTwoDecimals)
{
    UI().OpenUIForm(UIFormId::UILoading);
    ASSERT_TRUE(WaitOpen(UIFormId::UILoading));
    Frames(1);
    auto* loading = OpenAs<UILoadingForm>(UIFormId::UILoading);
    Dispatch(SysEventId::LoadingProgressChange, 12.5f);
    EXPECT_EQ(TextOf(loading, "TxtProgress"), "12.50%");
    UI().CloseUIForm(UIFormId::UILoading);
    Dispatch(SysEventId::LoadingProgressChange, 50.f);
    EXPECT_EQ(TextOf(loading, "TxtProgress"), "12.50%") << "a closed form does not listen";
}

// The second way to drive the form: it counts by itself, once a frame, with no events and no
// decimals in the label.
TEST_F(Dialogs, TheLoadingRunCountsOneAFrameAndStopsWhenTheFormCloses)
{
    UI().OpenUIForm(UIFormId::UILoading);
    ASSERT_TRUE(WaitOpen(UIFormId::UILoading));
    Frames(1);
    auto* loading = OpenAs<UILoadingForm>(UIFormId::UILoading);
    loading->progress = 10;
    loading->StartProgressRun();
    Frames(5);
    EXPECT_FLOAT_EQ(loading->progress, 15.f);
    // The label is one step behind the count: starting at 10, five frames bring the count to 15
    // while the text still says 14%.
    EXPECT_EQ(TextOf(loading, "TxtProgress"), "14%");
    UI().CloseUIForm(UIFormId::UILoading);
    EXPECT_FALSE(loading->ProgressRunning());
}

// Adds a scripted web client to the dialog helpers. The class name hides rp::NetLoading inside
// this namespace, so the calls below must write rp::NetLoading::Shown in full.
class NetLoading : public Dialogs {
protected:
    // The Http component takes ownership of the client. The raw pointer serves only to look at
    // what was sent, and is good as long as this client stays installed.
    FakeHttpClient* Install()
    {
        // Runs when a request is answered and notes whether the wait form is open at that moment,
        // then gives a successful envelope. One entry in mOpenAtReply stands for one answered
        // request.
        auto fake = std::make_unique<FakeHttpClient>([this](const HttpRequest&) {
            mOpenAtReply.push_back(UI().Manager().IsOpen(UIFormId::UINetLoading));
            return HttpResponse{false, 200, {}, R"({"HasError":false,"Value":"{}"})"};
        });
        FakeHttpClient* raw = fake.get();
        GameEntry::Http->SetClient(std::move(fake));
        return raw;
    }
    std::vector<bool> mOpenAtReply;
};

// Checks the form at three moments: when the request has been sent, when the reply is made and
// when the handler runs. It must be open at all three and closed afterwards.
TEST_F(NetLoading, TheWaitFormCoversARequestFromBeforeItIsSentUntilItsHandlerRan)
{
    FakeHttpClient* fake = Install();
    std::vector<bool> openInHandler;
    GameEntry::Http->SendData(
        "http://127.0.0.1:9/api_v2/x",
        [&](HttpCallBackArgs&) { openInHandler.push_back(UI().Manager().IsOpen(UIFormId::UINetLoading)); },
        rp::NetLoading::Shown, HttpMethod::Get, ReplyKind::Record, nullptr);
    // The request waits for the form's template.
    bool sentBeforeOpen = false;
    // Steps single frames, at most 120 or two seconds, so that the form's state is read in the
    // very frame in which the request first appears in Sent.
    for (int i = 0; i < 120 && fake->Sent.empty(); ++i) {
        Frames(1);
        if (!fake->Sent.empty() && !UI().Manager().IsOpen(UIFormId::UINetLoading)) sentBeforeOpen = true;
    }
    ASSERT_EQ(fake->Sent.size(), 1u);
    EXPECT_FALSE(sentBeforeOpen);
    ASSERT_TRUE(mHost->RunUntil([&] { return !openInHandler.empty(); }, 2.f));
    EXPECT_EQ(mOpenAtReply, std::vector<bool>{true});
    EXPECT_EQ(openInHandler, std::vector<bool>{true});
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UINetLoading));

    // A second request reuses the cached form.
    GameEntry::Http->SendData(
        "http://127.0.0.1:9/api_v2/y",
        [&](HttpCallBackArgs&) { openInHandler.push_back(UI().Manager().IsOpen(UIFormId::UINetLoading)); },
        rp::NetLoading::Shown, HttpMethod::Get, ReplyKind::Record, nullptr);
    // Waits for a count of two because the first request's entry is still in the list.
    ASSERT_TRUE(mHost->RunUntil([&] { return openInHandler.size() == 2; }, 2.f));
    EXPECT_EQ(openInHandler, (std::vector<bool>{true, true}));
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UINetLoading));
}

TEST_F(NetLoading, ARequestWithoutTheWaitFormNeverOpensIt)
{
    Install();
    bool done = false;
    GameEntry::Http->SendDataNoneBlocking(
        "http://127.0.0.1:9/api_v2/x", [&](HttpCallBackArgs&) { done = true; }, HttpMethod::Get, ReplyKind::Record,
        nullptr);
    ASSERT_TRUE(mHost->RunUntil([&] { return done; }, 2.f));
    EXPECT_EQ(mOpenAtReply, std::vector<bool>{false});
    // Finding no cached form is stronger than finding none open: a wait form that had been opened
    // and closed again would still be in the cache.
    EXPECT_EQ(UI().Manager().GetCachedForm(UIFormId::UINetLoading), nullptr);
}

TEST_F(NetLoading, ARequestStillGoesOutWhenTheWaitFormCannotBeShown)
{
    // Removes the template from this test's scratch copy only; the built data is untouched. It has
    // to go before the first request, as the form is loaded on demand.
    std::filesystem::remove(mData / "ui/forms/UINetLoadingForm.json");
    Install();
    bool done = false;
    GameEntry::Http->SendData(
        "http://127.0.0.1:9/api_v2/x", [&](HttpCallBackArgs&) { done = true; }, rp::NetLoading::Shown, HttpMethod::Get,
        ReplyKind::Record, nullptr);
    // Without its template the form cannot open, so a request that waited for it without giving up
    // would never finish.
    EXPECT_TRUE(mHost->RunUntil([&] { return done; }, 2.f));
}

} // namespace
} // namespace rp::test
