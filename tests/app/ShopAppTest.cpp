// The store and the ranking in the whole app, headless, against the reference server on a
// loopback port: the demo account logs on, buys, is refused and sees its standing.

#include "AppTestKit.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/protos/StoreProtos.h"
#include "network/replies/RetValue.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "shop/UICargoItem.h"
#include "shop/UIRankingItem.h"
#include "shop/UIStoreForm.h"
#include "ui/UIComponent.h"
#include "ui/forms/UIDialogForm.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

namespace rp::test {
namespace {

// The demo catalogue without its real goods, for a kind that has none.
std::string CatalogueWithoutRealGoods(const ScratchDir& dir)
{
    const auto source = std::filesystem::path(RP_TEST_DATA) / "../../content/server";
    const auto target = dir / "content";
    std::filesystem::remove_all(target);
    std::filesystem::copy(source, target, std::filesystem::copy_options::recursive);
    std::ifstream in(source / "catalogue.json");
    nlohmann::json catalogue = nlohmann::json::parse(in);
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& c : catalogue["cargo"])
        if (c.value("type", 0) != 1) kept.push_back(c);
    catalogue["cargo"] = kept;
    std::ofstream(target / "catalogue.json") << catalogue.dump();
    return target.string();
}

class ShopAppTest : public ::testing::Test {
protected:
    explicit ShopAppTest(std::vector<std::string> serverArgs = {}) : mServer(std::move(serverArgs)) {}

    void SetUp() override
    {
        ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start";
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / "user";
        options.ConfigFile =
            mScratch.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + mServer.Url() + R"("}})");
        options.WaitFormSeconds = 5.f;
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        mApp->StepFrame();
        ASSERT_TRUE(StepUntil([] { return GameEntry::Procedure->CurrProcedureState() == ProcedureState::LogOn; }))
            << "the app did not reach the log-on step against " << mServer.Url();
        ASSERT_NO_FATAL_FAILURE(LogOnDemo());
    }

    void TearDown() override
    {
        if (mApp) mApp->Stop();
    }

    // Frames until the condition holds; real loopback requests need real time, so the bound is
    // the machine clock.
    bool StepUntil(const std::function<bool()>& done, double seconds = 15)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            mApp->StepFrame();
        }
        return true;
    }

    // A web call through the app's own pipeline; the inner reply text, or none on a failure.
    std::optional<std::string> Call(const WebProto& proto)
    {
        bool answered = false;
        std::optional<std::string> inner;
        GameEntry::Http->SendProto(proto, [&](HttpCallBackArgs& args) {
            answered = true;
            RetValue::Pass(args, [&](const std::optional<std::string>& value) { inner = value; });
        });
        EXPECT_TRUE(StepUntil([&] { return answered; }));
        return inner;
    }

    RetAccountLogonProto LogOnReply()
    {
        AccountLogonProto proto;
        proto.Mobile = "13800000000";
        proto.Pwd = "rhythm123";
        RetAccountLogonProto reply;
        auto inner = Call(proto);
        EXPECT_TRUE(inner);
        RetAccountLogonProto::GetEntity(inner, [&](const RetAccountLogonProto& r) { reply = r; });
        return reply;
    }

    // The demo account, as the log-on screen leaves it in the session.
    void LogOnDemo()
    {
        const RetAccountLogonProto r = LogOnReply();
        ASSERT_TRUE(r.IsSuccess);
        UserData* user = GameEntry::Data->User();
        user->AccountId = r.UserId;
        user->AccountEntity.Update(r.UserId, r.OpenId, r.Mobile, r.NickName, r.ImgHead, r.Score, r.IsBind, r.DeviceId,
                                   r.ImgBg, r.ImgPet);
    }

    AutomationDriver& Driver() { return *mApp->Driver(); }

    void Run(const std::string& script)
    {
        std::istringstream in(script);
        auto done = RunScript(Driver(), in);
        ASSERT_TRUE(done) << done.error().Line << ": " << done.error().Message;
    }

    UIStoreForm* Store() { return dynamic_cast<UIStoreForm*>(GameEntry::UI->Manager().GetOpenForm(UIFormId::UIStore)); }

    std::vector<UICargoItem*> Goods()
    {
        std::vector<UICargoItem*> items;
        if (UIStoreForm* store = Store())
            if (Node* content = store->Container.Get())
                for (Node* child : content->Children())
                    if (auto* item = child->GetComponent<UICargoItem>(); item && child->ActiveSelf())
                        items.push_back(item);
        return items;
    }

    UICargoItem* Good(int32_t id)
    {
        for (UICargoItem* item : Goods())
            if (item->item.CargoId == id) return item;
        return nullptr;
    }

    // Opens the store on the virtual goods and waits for them.
    void OpenVirtualGoods()
    {
        Run("open-form UIStore\nwait-form UIStore\n");
        ASSERT_TRUE(StepUntil([&] { return Good(21) != nullptr; })) << "the real goods did not come";
        // The form slides in; it takes taps once it is in place.
        Run("step 0.5\n");
        Run("click UIStoreForm/Tabs/BtnUnreal\nstep 0.1\n");
        ASSERT_TRUE(StepUntil([&] { return Good(2) != nullptr; })) << "the virtual goods did not come";
        Run("step 0.5\n");
    }

    // Purchases the app sent, read from its request log.
    static int PurchasesSent(const Log::Capture& log)
    {
        int n = 0;
        for (const std::string& line : log.Texts(LogLevel::Info))
            n += line.find("发送消息") != std::string::npos && line.find("/api_v2/store/buy") != std::string::npos;
        return n;
    }

    ScratchDir mScratch{"rp-shop-app"};
    ScratchDir mContent{"rp-shop-content"};
    LoopbackServer mServer;
    std::unique_ptr<AppRunner> mApp;
};

TEST_F(ShopAppTest, BuyingAVirtualGoodSpendsItsPriceOnTheServerAndMarksItOwned)
{
    ASSERT_NO_FATAL_FAILURE(OpenVirtualGoods());
    EXPECT_EQ(*Driver().Text("UIStoreForm/Points/TxtScore"), "100");
    // The list is ordered by the goods' place: backgrounds, then pets.
    std::vector<int32_t> ids;
    for (UICargoItem* item : Goods()) ids.push_back(item->item.CargoId);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 11, 12, 13}));

    // 森林, 30 points; a double tap on confirm sends one purchase.
    Log::Capture log;
    Run("click UIStoreForm/List/Viewport/Content/Cargo2\nwait-form UIDialog\nstep 0.3\n"
        "click UIDialogForm/Panel/Buttons/BtnConfitm\n");
    // The second tap reaches the button before the dialog has gone.
    auto* dialog = dynamic_cast<UIDialogForm*>(GameEntry::UI->Manager().GetOpenForm(UIFormId::UIDialog));
    ASSERT_NE(dialog, nullptr);
    dialog->BtnConfitm->Press();
    // While the purchase is on its way, the good asks for no second confirmation.
    ASSERT_TRUE(StepUntil([&] { return Store()->Buying() || Good(2)->item.CargoOwned; }));
    if (Store()->Buying()) {
        const auto& asked = GameEntry::UI->RequestedForms();
        const auto dialogs = std::count(asked.begin(), asked.end(), UIFormId::UIDialog);
        Store()->OnCargoClick(2);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), UIFormId::UIDialog), dialogs);
    }
    ASSERT_TRUE(StepUntil([&] { return Good(2) && Good(2)->item.CargoOwned; }));
    Run("step 1\n");
    EXPECT_EQ(PurchasesSent(log), 1);
    Run("step 0.5\n");
    EXPECT_EQ(*Driver().Text("UIStoreForm/Points/TxtScore"), "70");
    EXPECT_EQ(GameEntry::Data->User()->AccountEntity.Score, 70);
    EXPECT_EQ(*Driver().Active("UIStoreForm/List/Viewport/Content/Cargo2/GoOwned"), true);
    // Only the bought one changed.
    EXPECT_EQ(*Driver().Active("UIStoreForm/List/Viewport/Content/Cargo3/GoOwned"), false);
    EXPECT_EQ(*Driver().Active("UIStoreForm/List/Viewport/Content/Cargo1/GoOwned"), true);
    EXPECT_EQ(LogOnReply().Score, 70) << "the server kept the points";
}

TEST_F(ShopAppTest, AGoodDearerThanThePointsIsRefusedWithoutAsking)
{
    ASSERT_NO_FATAL_FAILURE(OpenVirtualGoods());
    Log::Capture log;
    // An owned one says so.
    Run("click UIStoreForm/List/Viewport/Content/Cargo1\nwait-form UITip\nstep 0.1\n"
        "expect-text UITipForm/Toast/TxtContent 已拥有\nstep 1.5\n");
    // 机器人, 120 points, with 100, at the end of the list.
    Run("drag UIStoreForm/List 0 700\nstep 1.5\nclick UIStoreForm/List/Viewport/Content/Cargo13\nwait-form UITip\n"
        "step 0.1\nexpect-text UITipForm/Toast/TxtContent 学分不足\n");
    EXPECT_FALSE(GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog));
    EXPECT_FALSE(Store()->Buying());
    EXPECT_EQ(PurchasesSent(log), 0);
    EXPECT_EQ(LogOnReply().Score, 100);
}

TEST_F(ShopAppTest, TheStoreShowsThePointsTheServerHoldsNowNotThoseOfTheLogOn)
{
    // A teacher grants 50 points after the log-on (100 then).
    const ProgramRun grant = RunProgram(BuiltProgram("tools/server/rhythmpad-server"),
                                        {"--data", mServer.DataDir().string(), "admin", "points", "--user",
                                         std::to_string(GameEntry::Data->User()->AccountId), "--add", "50"});
    ASSERT_EQ(grant.ExitCode, 0) << grant.Output;
    ASSERT_NO_FATAL_FAILURE(OpenVirtualGoods());
    EXPECT_EQ(*Driver().Text("UIStoreForm/Points/TxtScore"), "150");
    EXPECT_EQ(GameEntry::Data->User()->AccountEntity.Score, 150);
    // 机器人, 120 points, is within reach now: the confirmation asks, and the purchase goes through.
    Run("drag UIStoreForm/List 0 700\nstep 1.5\nclick UIStoreForm/List/Viewport/Content/Cargo13\nwait-form UIDialog\n"
        "step 0.3\nclick UIDialogForm/Panel/Buttons/BtnConfitm\nwait-idle\nstep 0.5\nwait-idle\nstep 0.5\n");
    EXPECT_EQ(*Driver().Text("UIStoreForm/Points/TxtScore"), "30");
    EXPECT_EQ(LogOnReply().Score, 30);
}

TEST_F(ShopAppTest, CancellingTheConfirmationBuysNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenVirtualGoods());
    Log::Capture log;
    Run("click UIStoreForm/List/Viewport/Content/Cargo3\nwait-form UIDialog\nstep 0.3\n"
        "click UIDialogForm/Panel/Buttons/BtnCancel\nstep 1\n");
    EXPECT_EQ(PurchasesSent(log), 0);
    EXPECT_FALSE(Good(3)->item.CargoOwned);
    EXPECT_EQ(LogOnReply().Score, 100);
}

TEST_F(ShopAppTest, TheRankingShowsTheDemoUserOnTopWithAMedal)
{
    Run("open-form UIRanking\nwait-form UIRanking\n");
    ASSERT_TRUE(
        StepUntil([&] { return Driver().Find("UIRankingForm/List/Viewport/Content/UIRankingItem") != nullptr; }));
    Run("step 0.5\n");
    // The demo account passed two songs of the first course with 92 and 85.
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtRanking"), "第1名");
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtFraction"), "177分");
    EXPECT_NE(*Driver().Text("UIRankingForm/Own/TxtCourseName"), "无");
    Node* content = Driver().Find("UIRankingForm/List/Viewport/Content");
    ASSERT_EQ(content->ChildCount(), 1);
    EXPECT_EQ(*Driver().Text("UIRankingForm/List/Viewport/Content/UIRankingItem/TxtNick"), "演示同学");
    EXPECT_EQ(*Driver().Text("UIRankingForm/List/Viewport/Content/UIRankingItem/TxtFraction"), "177");
    EXPECT_EQ(*Driver().Active("UIRankingForm/List/Viewport/Content/UIRankingItem/ImgRanking"), true);
    EXPECT_EQ(*Driver().Active("UIRankingForm/List/Viewport/Content/UIRankingItem/TxtRanking"), false);
}

class ShopWithoutRealGoods : public ShopAppTest {
protected:
    ShopWithoutRealGoods() : ShopAppTest({"--content", CatalogueWithoutRealGoods(mOwnContent)}) {}
    static inline ScratchDir mOwnContent{"rp-shop-no-real"};
};

TEST_F(ShopWithoutRealGoods, AKindWithoutGoodsShowsEmptyAndNoGoodsOfTheOtherKind)
{
    Run("open-form UIStore\nwait-form UIStore\n");
    ASSERT_TRUE(StepUntil([&] { return Driver().Active("UIStoreForm/List/TxtEmpty").value_or(false); }));
    EXPECT_EQ(*Driver().Text("UIStoreForm/List/TxtEmpty"), "暂无商品");
    Run("step 0.5\nclick UIStoreForm/Tabs/BtnUnreal\n");
    ASSERT_TRUE(StepUntil([&] { return Good(2) != nullptr; }));
    EXPECT_FALSE(*Driver().Active("UIStoreForm/List/TxtEmpty"));
    // Back to the empty kind: the virtual goods go, none is left to tap.
    Run("step 0.5\nclick UIStoreForm/Tabs/BtnReal\n");
    ASSERT_TRUE(StepUntil([&] { return Driver().Active("UIStoreForm/List/TxtEmpty").value_or(false); }));
    Run("step 0.1\n");
    EXPECT_TRUE(Goods().empty());
}

} // namespace
} // namespace rp::test
