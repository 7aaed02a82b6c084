// The signed-in pupil's own settings, against the reference server: log-out, the nickname as the
// main menu shows it, the head picture from the gallery picker, the contact rows, the home
// background with its selection marks (goods not owned are refused), account deletion, and the
// update question of the main menu.

#include "AccountAppFixture.h"
#include "network/helpers/GameGallery.h"

#include "account/UIGoodsItem.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "network/HttpComponent.h"
#include "network/protos/StoreProtos.h"
#include "network/replies/RetValue.h"
#include "platform/Platform.h"
#include "platform/system/FakeSystem.h"
#include "session/AccountStore.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <SDL.h>
#include <SDL_image.h>

namespace rp::test {
namespace {

// Checks the signed-in account screens end to end: an action is clicked through the app, then its
// effect is read from the screen, from the session's user data and often from a second run. SignUp
// gives each AccountProfileTest its account, while OpenProfile, Goods and Marked reach the forms
// under test. Log::Capture shows whether a request went out at all. Scripts let a tip vanish
// before they expect the next, because a second tip is dropped while one shows. The node path
// below must keep its spelling, since the driver finds the dialog's confirm button by it.
constexpr const char* kConfirm = "UIDialogForm/Panel/Buttons/BtnConfitm";

// Goes through GameEntry on each call, so it reads the user data of the current run. Call it again
// after a restart instead of holding on to the reference.
AccountEntity& Account()
{
    return GameEntry::Data->User()->AccountEntity;
}

class AccountProfileTest : public AccountAppTest {
protected:
    // Leaves the test on the main menu with a new account. Its password "drum-pass" is typed again
    // by the deletion and log-on tests, so the two must change together. A failed assertion
    // returns only from here, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void SignUp(const std::string& mobile)
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(Register(mobile, "小鼓手", "drum-pass"));
    }
    // Needs the main menu on screen. The waits let the form finish its loading before a test reads
    // its texts.
    void OpenProfile()
    {
        ASSERT_TRUE(Run("click UIMainForm/BtnUser\nwait-form UIUserInfo\nstep 0.1\nwait-idle\nstep 0.5\n"));
    }

    // The goods items of a row of the home settings, by goods id.
    UIGoodsItem* Goods(const std::string& strip, int32_t id)
    {
        // "StripBg" and 3 give UIHomeSettingForm/StripBg/Content/Goods3. A node that is not there
        // gives a null result, so callers check it before they dereference it.
        Node* node = mApp->Driver()->Find("UIHomeSettingForm/" + strip + "/Content/Goods" + std::to_string(id));
        return node ? node->GetComponent<UIGoodsItem>() : nullptr;
    }
    // Also false when the item or its mark does not exist, so an EXPECT_FALSE on it only means
    // something once the item is known to be there.
    bool Marked(const std::string& strip, int32_t id)
    {
        UIGoodsItem* item = Goods(strip, id);
        return item && item->GoSelect && item->GoSelect->ActiveSelf();
    }
};

// Two pupils use one phone in turn, each logging out, and then a restart must not log either of
// them on.
TEST_F(AccountProfileTest, LoggingOutForgetsTheCredentialsAndTheNextStartOffersTheWaysIn)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000011"));
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    EXPECT_EQ(Text("UIUserInfoForm/Card/TxtNick"), "小鼓手");
    ASSERT_TRUE(Run("click UIUserInfoForm/BtnLogOut\nwait-form UIDialog\nstep 0.5\n"
                    "expect-text UIDialogForm/Panel/Body/TxtContent 确定要退出当前登录的账号吗？\n"
                    "click " +
                    std::string(kConfirm) + "\nwait-form UILogOn\nstep 0.5\n"));
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
    // A start logs on with stored credentials, so both must be gone or a restart would undo the
    // log-out.
    EXPECT_FALSE(AccountStore::Mobile());
    EXPECT_FALSE(AccountStore::Pwd());
    EXPECT_EQ(GameEntry::Data->User()->AccountId, 0);
    EXPECT_FALSE(Active("UIMainForm/BtnUser")) << "the main menu went with the log-out";
    EXPECT_TRUE(AccountStore::DealAccepted()) << "the agreement stays accepted";

    // Another pupil on the same phone: the kept main menu shows them, not the last one.
    ASSERT_TRUE(Run("click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnReg\nwait-form UIReg\nstep 0.5\n"
                    "type UIRegForm/InputPhone 13800000031\ntype UIRegForm/InputNick 小钹手\nclick "
                    "UIRegForm/BtnSend\nwait-idle\n"));
    // A script of its own, because the code exists only after BtnSend has been handled and a
    // script's text is complete before its first line runs. Register cannot be used here: it
    // clicks the agreement panel, which no longer shows.
    ASSERT_TRUE(Run("type UIRegForm/InputCode " + SmsCode("13800000031") +
                    "\ntype UIRegForm/InputPwd other-pass\ntype UIRegForm/InputVerify other-pass\n"
                    "click UIRegForm/BtnConfirm\nwait-form UIMain\nstep 0.1\nwait-idle\nstep 0.5\n"));
    EXPECT_EQ(Text("UIMainForm/TopCard/TxtNick"), "小钹手");
    // A missing OpenId is compared as "ID:?", so it cannot match an empty id on the screen.
    EXPECT_EQ(Text("UIMainForm/TopCard/TxtId"), "ID:" + Account().OpenId.value_or("?"));
    // The second pupil has to log out too, otherwise the restart below would log them on.
    ASSERT_TRUE(Run("click UIMainForm/BtnUser\nwait-form UIUserInfo\nstep 0.1\nwait-idle\nstep 0.5\n"
                    "click UIUserInfoForm/BtnLogOut\nwait-form UIDialog\nstep 0.5\nclick " +
                    std::string(kConfirm) + "\nwait-form UILogOn\nstep 0.5\n"));
    Stop();

    ASSERT_NO_FATAL_FAILURE(Start());
    Log::Capture log;
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 1\n"));
    EXPECT_FALSE(log.Contains("/api_v2/account/login"));
    EXPECT_TRUE(Active("UILogOnForm/BtnLogOn"));
    EXPECT_FALSE(Active("UILogOnForm/GoDeal"));
}

TEST_F(AccountProfileTest, ANewNicknameShowsOnTheProfileAndTheMainMenuAndStaysOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000012"));
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    // Confirming the empty field comes first: the tip shows and the dialog has to stay open for
    // the name typed next. The step of 1.5 lets that tip go, or the success tip would be dropped.
    ASSERT_TRUE(Run("click UIUserInfoForm/Card/Row/BtnChangeNick\nwait-form UIDialog\nstep 0.5\n"
                    "click " +
                    std::string(kConfirm) +
                    "\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent 请输入昵称\n"
                    "expect-active UIDialogForm/Panel true\nstep 1.5\n"
                    "type UIDialogForm/Panel/Body/InputContent 鼓王\nclick " +
                    std::string(kConfirm) +
                    "\nwait-idle\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent 修改成功\nstep 1\n"));
    EXPECT_FALSE(Active("UIDialogForm/Panel"));
    EXPECT_EQ(Text("UIUserInfoForm/Card/TxtNick"), "鼓王");
    ASSERT_TRUE(Run("click UIUserInfoForm/BtnClose\nstep 0.5\n"));
    // The menu was opened under the old name, so it must have taken the new one without a fresh
    // log-on.
    EXPECT_EQ(Text("UIMainForm/TopCard/TxtNick"), "鼓王");
    Stop();

    ASSERT_NO_FATAL_FAILURE(Start());
    // A second run shows that the change outlived the session in which it was made.
    ASSERT_TRUE(Run("wait-form UIMain\nstep 0.5\nexpect-text UIMainForm/TopCard/TxtNick 鼓王\n"));
}

TEST_F(AccountProfileTest, TheHeadPictureComesFromThePickerAndTheContactsCopyToTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000013"));
    // A real picture file, as the picker would hand it over.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    // The colour does not matter; the file only has to decode as a picture.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x5b, 0x3f, 0xd9));
    const auto picture = mScratch / "head.png";
    // IMG_SavePNG returns 0 on success. The surface can be freed afterwards, as the rest of the
    // test works with the file.
    ASSERT_EQ(IMG_SavePNG(surface, picture.c_str()), 0);
    SDL_FreeSurface(surface);
    const auto notPicture = mScratch.Write("head.png.txt", "not a picture at all");

    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    // Cancelling the picker sends nothing.
    Log::Capture log;
    // pick-file without a path stands for a picker closed without a choice.
    ASSERT_TRUE(Run("pick-file\nclick UIUserInfoForm/Card/Row/BtnChangeHead\nstep 0.5\n"));
    EXPECT_FALSE(log.Contains("/api_v2/user/updateinfo"));
    // A file that is no picture: the server's refusal shows, the account keeps its picture.
    ASSERT_TRUE(Run("pick-file " + notPicture.string() +
                    "\nclick UIUserInfoForm/Card/Row/BtnChangeHead\nstep 0.1\nwait-idle\n"
                    "step 0.1\nexpect-text UITipForm/Toast/TxtContent 图片格式不支持或图片过大\nstep 1.5\n"));
    // A refused upload must not touch the session's entity, which is still without a picture for
    // this new account.
    EXPECT_TRUE(Account().ImgHead.value_or("").empty());

    ASSERT_TRUE(Run("pick-file " + picture.string() +
                    "\nclick UIUserInfoForm/Card/Row/BtnChangeHead\nstep 0.1\nwait-idle\nstep 0.5\n"));
    const std::string head = Account().ImgHead.value_or("");
    // rfind from position 0 can only match at the start, so this tests that the address begins
    // with the server's own.
    EXPECT_EQ(head.rfind(mServer.Url(), 0), 0u) << head;
    // The server keeps the file unchanged.
    const std::string stored = ReadFile(mServer.DataDir() / "assets" / head.substr(head.find("/assets/") + 8));
    // Compares the two files byte for byte. The stored one was found by cutting the address after
    // "/assets/", which is eight characters long, and looking under the server's assets folder.
    EXPECT_EQ(stored, ReadFile(picture));

    // The contact rows of the server's seed; a tap copies one once its tip has gone.
    Node* container = mApp->Driver()->Find("UIUserInfoForm/Contacts/Container");
    ASSERT_NE(container, nullptr);
    ASSERT_FALSE(container->Children().empty());
    Node* first = container->Children().front();
    // rp::Text is spelled out because the fixture's method Text hides the class name here.
    const std::string value = first->Find("TxtValue")->GetComponent<rp::Text>()->GetText();
    ASSERT_FALSE(value.empty());
    auto* system = dynamic_cast<FakeSystem*>(Platform::Get().System.get());
    ASSERT_NE(system, nullptr);
    // The row's name and value were read from the screen, so the test does not depend on which
    // contacts the server lists.
    ASSERT_TRUE(Run("click UIUserInfoForm/Contacts/Container/" + first->Name +
                    "\nstep 0.1\n"
                    "expect-text UITipForm/Toast/TxtContent 复制到剪切板\n"));
    EXPECT_TRUE(system->Clipboard.empty()) << "copied only when the tip closes";
    ASSERT_TRUE(Run("step 1.5\n"));
    EXPECT_EQ(system->Clipboard, value);

    ASSERT_TRUE(
        Run("click UIUserInfoForm/Pages/BtnAgreement\nexpect-opened-url " + mServer.Url() + "/api_v2/app/agreement\n"));

    // A desktop without any file chooser: "换头像" says so instead of doing nothing.
    auto pickers = GameGallery::PickerFactory;
    // An empty pointer stands for having no chooser. The factory is shared by the whole process,
    // so the saved one is put back below for whatever runs later.
    GameGallery::PickerFactory = [] { return std::unique_ptr<IFilePicker>(); };
    ASSERT_TRUE(Run("step 1.5\nclick UIUserInfoForm/Card/Row/BtnChangeHead\nstep 0.1\n"
                    "expect-text UITipForm/Toast/TxtContent 这台电脑上没有可用的文件选择器，暂时无法更换头像\n"));
    GameGallery::PickerFactory = pickers;
}

TEST_F(AccountProfileTest, TheHomeBackgroundFollowsTheSavedChoiceAndGoodsNotOwnedAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000014"));
    const int32_t user = GameEntry::Data->User()->AccountId;
    // Points from the operator, then the forest background from the store.
    const ProgramRun points = RunProgram(
        BuiltProgram("tools/server/rhythmpad-server"),
        {"admin", "points", "--data", mServer.DataDir().string(), "--user", std::to_string(user), "--add", "100"});
    // The purchase below is paid with these points, so a failure stops here, where its cause is
    // plain.
    ASSERT_EQ(points.ExitCode, 0) << points.Output;
    bool bought = false;
    StoreBuyProto buy;
    buy.UserId = user;
    buy.CargoId = 2;
    // Sends the purchase directly, without the store screen. The lambdas hold bought by reference,
    // so the reply has to arrive while this scope is alive.
    GameEntry::Http->SendProto(buy, [&](HttpCallBackArgs& args) {
        RetValue::Pass(args, [&](const std::optional<std::string>& v) {
            // The value is itself JSON text, so success is recognised by a substring; an absent
            // value leaves bought false.
            bought = v && v->find("\"IsSuccess\":\"1\"") != std::string::npos;
        });
    });
    // Runs the app until the reply has been handled. Without it bought would still be false at the
    // next line.
    ASSERT_TRUE(Run("wait-idle\n"));
    ASSERT_TRUE(bought);

    // The background a new account starts with, kept for the comparisons after the refusal and
    // after the restart.
    const std::string sky = Account().ImgBg.value_or("");
    ASSERT_FALSE(sky.empty());
    ASSERT_TRUE(Run("click UIMainForm/BtnHomeSetting\nwait-form UIHomeSetting\nstep 0.1\nwait-idle\nstep 0.5\n"));
    // The three cases of this test: 1 is the saved background, 2 is owned but not chosen, 3 is not
    // owned. Their presence is asserted because Marked answers false for a missing item too.
    ASSERT_NE(Goods("StripBg", 1), nullptr);
    ASSERT_NE(Goods("StripBg", 2), nullptr);
    ASSERT_NE(Goods("StripBg", 3), nullptr);
    EXPECT_TRUE(Marked("StripBg", 1));
    EXPECT_FALSE(Marked("StripBg", 2));
    EXPECT_TRUE(Marked("StripPet", 11));

    // Nothing chosen: nothing is sent.
    {
        // Each step has a capture in a block of its own, so a request made by an earlier step
        // cannot be found by mistake.
        Log::Capture log;
        ASSERT_TRUE(Run("click UIHomeSettingForm/BtnConfirm\nstep 0.5\n"));
        EXPECT_FALSE(log.Contains("/api_v2/user/updateinfo"));
    }
    // The stage is not owned: it shows locked, cannot be picked or tried on, and nothing is sent.
    auto* preview = mApp->Driver()->Find("UIHomeSettingForm/Preview/Frame/ImgBg");
    ASSERT_NE(preview, nullptr);
    // Copied rather than referenced, so it keeps the old value when the preview changes.
    const auto shownBefore = preview->GetComponent<Image>()->Sprite;
    // The lock follows ownership, not selection: 2 is unlocked although it is not the chosen one.
    EXPECT_TRUE(Goods("StripBg", 3)->GoLock->ActiveSelf());
    EXPECT_FALSE(Goods("StripBg", 2)->GoLock->ActiveSelf());
    {
        Log::Capture log;
        // Confirm is pressed after the refused tap because the tap must leave no pending choice
        // behind; if it did, this press would send an update.
        ASSERT_TRUE(Run("click UIHomeSettingForm/StripBg/Content/Goods3\nstep 0.1\n"
                        "expect-text UITipForm/Toast/TxtContent 尚未拥有，请先在商城购买\nstep 0.5\n"
                        "click UIHomeSettingForm/BtnConfirm\nstep 0.1\nwait-idle\nstep 1.5\n"));
        EXPECT_FALSE(log.Contains("/api_v2/user/updateinfo"));
    }
    EXPECT_EQ(preview->GetComponent<Image>()->Sprite, shownBefore) << "nothing was tried on";
    EXPECT_EQ(Account().ImgBg.value_or(""), sky);
    EXPECT_TRUE(Marked("StripBg", 1));
    EXPECT_FALSE(Marked("StripBg", 3));
    // A choice left unsaved is gone when the screen opens again: it shows what is saved.
    ASSERT_TRUE(Run("click UIHomeSettingForm/StripBg/Content/Goods2\nstep 1\nclick UIHomeSettingForm/BtnClose\n"
                    "step 1\nclick UIMainForm/BtnHomeSetting\nwait-form UIHomeSetting\nstep 0.1\nwait-idle\nstep 1\n"));
    // The preview shows the saved background again, so reopening the screen has dropped the forest
    // that was tried on.
    EXPECT_EQ(preview->GetComponent<Image>()->Sprite, shownBefore);
    {
        Log::Capture log;
        // The preview could look right while the old choice was still pending inside the form;
        // pressing confirm would bring that out as a request.
        ASSERT_TRUE(Run("click UIHomeSettingForm/BtnConfirm\nstep 0.5\n"));
        EXPECT_FALSE(log.Contains("/api_v2/user/updateinfo")) << "the earlier choice is not saved";
    }

    // The forest is owned: saved, and the marks move only now.
    ASSERT_TRUE(Run("click UIHomeSettingForm/StripBg/Content/Goods2\nstep 0.2\n"));
    EXPECT_TRUE(Marked("StripBg", 1)) << "a pending choice moves no mark";
    ASSERT_TRUE(Run("click UIHomeSettingForm/BtnConfirm\nstep 0.1\nwait-idle\nstep 0.1\n"
                    "expect-text UITipForm/Toast/TxtContent 更换成功\nstep 1.5\n"));
    // The mark moves from 1 to 2 only once the change has been answered, so it stands for what is
    // saved and not for what was tapped.
    EXPECT_FALSE(Marked("StripBg", 1));
    EXPECT_TRUE(Marked("StripBg", 2));
    EXPECT_TRUE(Marked("StripPet", 11)) << "the pet stays";
    // The session's entity takes the image of goods 2 as the item holds it, without waiting for
    // another log-on.
    EXPECT_EQ(Account().ImgBg.value_or(""), Goods("StripBg", 2)->item.GoodsImg.value_or(""));
    Stop();

    // The server kept it: the next log-on brings the forest.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Run("wait-form UIMain\nstep 0.5\nwait-idle\nstep 0.2\n"));
    EXPECT_NE(Account().ImgBg.value_or(""), sky);
    // The downloaded forest covers the window at its own wide shape, its middle behind the menu.
    Node* background = mApp->Driver()->Find("UIMainForm/ImgBg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetComponent<Image>()->Sprite.rfind("@picture/", 0), 0u);
    // World bounds put both boxes into the same space, so the background can be compared with its
    // parent directly.
    const Rect box = UIGeometry::Of(background).WorldBounds();
    const Rect window = UIGeometry::Of(background->GetParent()).WorldBounds();
    // 2400 / 1280 is 1.875, so a background 720 high would be 1350 wide. The height is fitted to
    // the window, the width follows from the picture, and the equal centres share any overhang
    // evenly between both sides.
    EXPECT_NEAR(box.Width / box.Height, 2400.f / 1280.f, 0.01f);
    EXPECT_NEAR(box.Height, window.Height, 0.5f);
    EXPECT_NEAR(box.Center().x, window.Center().x, 0.5f);
}

TEST_F(AccountProfileTest, DeletingTheAccountNeedsItsPasswordAndThenLeavesNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000015"));
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    ASSERT_TRUE(Run("click UIUserInfoForm/BtnDelete\nwait-form UIDialog\nstep 0.5\n"
                    "expect-text UIDialogForm/Panel/Body/TxtTip *请谨慎操作，账号注销之后，您的记录将全部销毁\n"
                    "type UIDialogForm/Panel/Body/InputContent wrong-pass\n"));
    // "wrong-pass" has ten characters, hence ten bullets.
    EXPECT_EQ(Text("UIDialogForm/Panel/Body/InputContent/Text"), "••••••••••") << "the password draws as bullets";
    ASSERT_TRUE(Run("click " + std::string(kConfirm) +
                    "\nstep 0.1\nwait-idle\nstep 0.1\n"
                    "expect-text UITipForm/Toast/TxtContent 密码错误\nstep 1.5\n"));
    // A failed deletion leaves everything as it was.
    EXPECT_TRUE(Active("UIDialogForm/Panel"));
    // Still the password from SignUp, not the one just typed, and the user is still logged on.
    EXPECT_EQ(AccountStore::Pwd().value_or(""), "drum-pass");
    EXPECT_GT(GameEntry::Data->User()->AccountId, 0);

    // The refused password is still in the field, so it is cleared before the right one is typed.
    mApp->Driver()->Find("UIDialogForm/Panel/Body/InputContent")->GetComponent<InputField>()->SetText("");
    ASSERT_TRUE(Run("type UIDialogForm/Panel/Body/InputContent drum-pass\nclick " + std::string(kConfirm) +
                    "\nstep 0.1\nwait-idle\nwait-form UILogOn\nstep 0.5\n"));
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
    EXPECT_FALSE(AccountStore::Mobile());
    EXPECT_FALSE(AccountStore::Pwd());
    EXPECT_EQ(GameEntry::Data->User()->AccountId, 0);
    EXPECT_FALSE(Active("UIMainForm/BtnUser"));

    // The account is gone from the server.
    ASSERT_TRUE(Run("click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\nstep 0.5\n"
                    "type UIPhoneLogOnForm/InputPhone 13800000015\ntype UIPhoneLogOnForm/InputPwd drum-pass\n"
                    "click UIPhoneLogOnForm/BtnConfirm\nwait-idle\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent "
                    "手机号或密码错误\n"));
}

class NewerBuildTest : public AccountAppTest {
protected:
    // These flags replace the fixture's default list instead of adding to it, so --sms-interval 0
    // has to be given again. The high inner version makes the server announce a newer build.
    NewerBuildTest() : AccountAppTest({"--sms-interval", "0", "--inner-version", "99"}) {}
};

TEST_F(NewerBuildTest, TheMainMenuAsksForTheUpdateAtEveryOpening)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Register("13800000016", "小鼓手", "drum-pass"));
    // The question comes up by itself on the menu that Register has just reached; cancelling it
    // must be enough to go on.
    ASSERT_TRUE(Run(
        "wait-form UIDialog\nstep 0.5\nexpect-text UIDialogForm/Panel/Body/TxtContent 系统检测到有新版本上线，请更新\n"
        "click UIDialogForm/Panel/Buttons/BtnCancel\nstep 0.5\n"));
    EXPECT_FALSE(Active("UIDialogForm/Panel"));
    // Opened again (after a screen on top closed it), it asks again.
    ASSERT_TRUE(Run("click UIMainForm/BtnUser\nwait-form UIUserInfo\nstep 0.5\n"));
    // Hiding and opening the form makes the menu go through its opening again without a new
    // log-on, which is what brings the question back.
    GameEntry::UI->HideUIForm(UIFormId::UIMain);
    GameEntry::UI->OpenUIForm(UIFormId::UIMain);
    ASSERT_TRUE(Run("wait-form UIDialog\nstep 0.5\nexpect-text UIDialogForm/Panel/Body/TxtContent "
                    "系统检测到有新版本上线，请更新\n"));
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

TEST_F(AccountProfileTest, EveryMenuButtonOpensItsFormAndTheBadgeCountsTheInstruments)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000017"));
    EXPECT_FALSE(Active("UIMainForm/TopCard/ImgCorner")) << "no instrument attached";
    // The badge has to follow the instrument both ways while the menu stays open: it appears with
    // the number 1 and goes again on detaching.
    ASSERT_TRUE(Run("midi-attach Kit\nstep 0.2\n"));
    EXPECT_TRUE(Active("UIMainForm/TopCard/ImgCorner"));
    EXPECT_EQ(Text("UIMainForm/TopCard/ImgCorner/TxtNumber"), "1");
    ASSERT_TRUE(Run("midi-detach Kit\nstep 0.2\n"));
    EXPECT_FALSE(Active("UIMainForm/TopCard/ImgCorner"));

    struct Case {
        const char* Button;
        int32_t Form;
    };
    const Case cases[] = {
        {"BtnRanking", UIFormId::UIRanking},
        {"BtnRecord", UIFormId::UIRecord},
        {"BtnVideo", UIFormId::UIVideo},
        {"BtnWork", UIFormId::UIWork},
        {"BtnMetronome", UIFormId::UIMetronome},
        {"BtnUser", UIFormId::UIUserInfo},
        {"BtnStore", UIFormId::UIStore},
        {"BtnCourse", UIFormId::UICourseSelect},
        {"BtnDelaySetting", UIFormId::UISignalConditioning},
        {"BtnBluetooth", UIFormId::UIBluetooth},
        {"BtnHomeSetting", UIFormId::UIHomeSetting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        // The list grows with each request, so its old size is the index of the first form the
        // click asked for: after five earlier requests that is requested[5].
        const size_t asked = GameEntry::UI->RequestedForms().size();
        ASSERT_TRUE(Run(std::string("click UIMainForm/") + c.Button + "\nstep 0.5\nwait-idle\n"));
        const auto& requested = GameEntry::UI->RequestedForms();
        // Guards the index below, as a button that asks for nothing leaves the size unchanged.
        ASSERT_GT(requested.size(), asked);
        EXPECT_EQ(requested[asked], c.Form);
        // Back to the menu, whatever came up (or did not, when its screen is not built yet).
        GameEntry::UI->HideUIForm(c.Form);
        ASSERT_TRUE(Run("wait-idle\nstep 0.3\n"));
        // A tip or dialog raised along the way could lie over the menu and catch the next click.
        GameEntry::UI->HideUIForm(UIFormId::UITip);
        GameEntry::UI->HideUIForm(UIFormId::UIDialog);
    }
    EXPECT_TRUE(Active("UIMainForm/BtnCourse")) << "the menu stays usable";

    // The quit button asks first; confirming ends the app.
    ASSERT_TRUE(Run("click UIMainForm/TopCard/BtnQuit\nwait-form UIDialog\nstep 0.5\n"
                    "expect-text UIDialogForm/Panel/Body/TxtContent 确定要退出游戏吗？\n"));
    // The press has only opened the question; the request to quit must wait for its confirm
    // button.
    EXPECT_FALSE(mApp->QuitRequested());
    ASSERT_TRUE(Run(std::string("click ") + kConfirm + "\nstep 0.5\n"));
    EXPECT_TRUE(mApp->QuitRequested());
}

TEST_F(AccountProfileTest, APadBoundByItsCodeIsKeptOnTheAccount)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000018"));
    int binds = 0;
    // A local receiver for the event. It ignores the payload, because only the number of calls is
    // of interest.
    struct Counter {
        int* Count;
        void On(const EventUserData&) { ++*Count; }
    } counter{&binds};
    // The listener is registered with the address of a local, so it has to be removed before
    // counter goes out of scope.
    GameEntry::Event->CommonEvent->AddEventListener(UIEventId::BindSuccess, &counter, &Counter::On);
    // Opens the dialog directly, so the test does not depend on a screen that offers the binding.
    GameEntry::UI->OpenDialogForm(DialogFormType::Bind, "");
    // Tries two refusals in one dialog, an empty field and a malformed code. The code is in quotes
    // so that the script takes it as one argument despite its space.
    ASSERT_TRUE(Run("wait-form UIDialog\nstep 0.5\nclick " + std::string(kConfirm) +
                    "\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent 请输入设备编码\nstep 1.5\n"
                    "type UIDialogForm/Panel/Body/InputContent \"bad code!\"\nclick " +
                    std::string(kConfirm) +
                    "\nwait-idle\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent 设备编码无效\nstep 1.5\n"));
    EXPECT_FALSE(Account().IsBind);
    EXPECT_EQ(binds, 0);
    mApp->Driver()->Find("UIDialogForm/Panel/Body/InputContent")->GetComponent<InputField>()->SetText("");
    // A well-formed code of no pad the server knows is refused with its own reason.
    ASSERT_TRUE(Run("type UIDialogForm/Panel/Body/InputContent 12345\nclick " + std::string(kConfirm) +
                    "\nwait-idle\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent "
                    "没有这个设备编码，请核对练习垫上的编码后重新输入\nstep 1.5\n"));
    // The flag and the counter are checked after each kind of refusal, since neither may change
    // before the server has accepted a code.
    EXPECT_FALSE(Account().IsBind);
    EXPECT_EQ(binds, 0);
    mApp->Driver()->Find("UIDialogForm/Panel/Body/InputContent")->GetComponent<InputField>()->SetText("");
    ASSERT_TRUE(Run("type UIDialogForm/Panel/Body/InputContent Tibu-Sim-01\nclick " + std::string(kConfirm) +
                    "\nwait-idle\nstep 0.1\nexpect-text UITipForm/Toast/TxtContent 绑定成功\nstep 0.5\n"));
    // A handler built from the same object and method names the listener to take out.
    GameEntry::Event->CommonEvent->RemoveEventListener(UIEventId::BindSuccess,
                                                       CommonEvent::HandlerType(&counter, &Counter::On));
    EXPECT_TRUE(Account().IsBind);
    EXPECT_EQ(Account().DeviceId.value_or(""), "Tibu-Sim-01");
    // One accepted code after three refused attempts must give exactly one event.
    EXPECT_EQ(binds, 1);
    EXPECT_FALSE(Active("UIDialogForm/Panel"));
}

TEST_F(AccountProfileTest, ALogOnWhileAnotherTipShowsStillReachesTheMainMenu)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("13800000019"));
    Stop();
    // A second tip is dropped while one shows; the step that waited for it must not be lost.
    ASSERT_NO_FATAL_FAILURE(Start("other-phone"));
    // This folder holds no credentials, so the log-on has to be made by hand and stops just short
    // of the confirm button.
    ASSERT_TRUE(Run("wait-form UILogOn\nstep 0.2\nclick UILogOnForm/GoDeal/Panel/Buttons/BtnSure\n"
                    "click UILogOnForm/Agree/TgAgree\nclick UILogOnForm/BtnLogOn\nwait-form UIPhoneLogOn\nstep 0.5\n"
                    "type UIPhoneLogOnForm/InputPhone 13800000019\ntype UIPhoneLogOnForm/InputPwd drum-pass\n"));
    // Opened for far longer than the log-on takes, so it is still showing when the log-on wants to
    // show its own tip.
    GameEntry::UI->OpenTipForm("网络有点慢", 60.f);
    // The main menu must come within the limit of 5, well before the slow tip runs out, so its
    // closing cannot be what lets the log-on go on.
    ASSERT_TRUE(Run("step 0.3\nclick UIPhoneLogOnForm/BtnConfirm\nwait-idle\nwait-form UIMain 5\n"));
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::WorldMap);
}

} // namespace
} // namespace rp::test
