// The store's list and purchase rules on scripted replies: order, prices at the points, the
// owned mark of one good only, the failure tip, and replies that arrive late or malformed.

#include "ShopFixture.h"

#include "shop/UICargoItem.h"
#include "shop/UIStoreForm.h"
#include "ui/UIFormId.h"

namespace rp::test {
namespace {

// One good with the keys a list reply uses. Only the id, place, price and ownership vary; the name
// follows from the id, so Cargo(5, 1, 99) is called 货5.
nlohmann::json Cargo(int id, int order, int price, bool owned = false)
{
    return {{"CargoId", id},      {"CargoOrder", order}, {"CargoName", "货" + std::to_string(id)},
            {"CargoDesc", ""},    {"CargoImg", ""},      {"CargoPrice", price},
            {"CargoOwned", owned}};
}

// Positional: the items are the first members in document order.
nlohmann::ordered_json List(const std::vector<nlohmann::json>& items)
{
    // A plain nlohmann::json object sorts its keys, which would put CargoCount ahead of item0 and
    // item10 ahead of item2. The ordered kind keeps insertion order, so the count has to be added
    // after the goods.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (size_t i = 0; i < items.size(); ++i) j["item" + std::to_string(i)] = items[i];
    j["CargoCount"] = items.size();
    return j;
}

class StoreTest : public ShopFixture {
protected:
    // The ids of the goods on screen, in the order Items gives them, so one comparison checks both
    // which goods are listed and their sequence.
    std::vector<int32_t> Shown(UIStoreForm* store)
    {
        std::vector<int32_t> ids;
        for (UICargoItem* item : Items<UICargoItem>(store->Container.Get())) ids.push_back(item->item.CargoId);
        return ids;
    }
};

TEST_F(StoreTest, GoodsAreListedByTheirPlaceAndEqualPlacesKeepTheReplyOrder)
{
    // Three goods share place 2 and arrive as 21, 22, 20. Their ids are not ascending, so falling
    // back to the id for equal places would give 20, 21, 22 and fail.
    Reply("/api_v2/store/list",
          List({Cargo(30, 3, 5), Cargo(10, 1, 5), Cargo(21, 2, 5), Cargo(22, 2, 5), Cargo(20, 2, 5)}));
    auto* store = OpenForm<UIStoreForm>(UIFormId::UIStore);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Shown(store), (std::vector<int32_t>{10, 21, 22, 20, 30}));
    // back() is the latest request, so the list must be the last thing asked for while the form
    // opens.
    EXPECT_NE(mRequests.back().Body.find("Type=1"), std::string::npos) << "the real goods come first";
    EXPECT_EQ(*Driver().Text("UIStoreForm/Points/TxtScore"), "100");
}

// One tap on a good and its single outcome. Tip is compared only when Asks is false, so the asking
// rows leave it empty.
struct PriceCase {
    int Price;
    bool Owned;
    bool Asks;       // the confirmation comes up
    const char* Tip; // or this tip
};

class StorePrices : public StoreTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(StorePrices, ATapAsksOnlyWhenTheKnownPointsReachThePrice)
{
    const PriceCase c = GetParam();
    Reply("/api_v2/store/list", List({Cargo(5, 1, c.Price, c.Owned)}));
    auto* store = OpenForm<UIStoreForm>(UIFormId::UIStore);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Driver().Click("UIStoreForm/List/Viewport/Content/Cargo5"));
    Seconds(0.3f);
    EXPECT_EQ(GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog), c.Asks);
    if (!c.Asks) EXPECT_EQ(*Driver().Text("UITipForm/Toast/TxtContent"), c.Tip);
    // Holds for the asking rows too: the confirmation alone sends nothing until its button is
    // pressed.
    EXPECT_EQ(RequestsTo("/api_v2/store/buy"), 0);
}

// The limit is tested on both sides of the 100 points: 99 and 100 ask, 101 does not. The owned
// good costs 0, so a lack of points cannot be what stops it.
INSTANTIATE_TEST_SUITE_P(Points, StorePrices,
                         ::testing::Values(PriceCase{99, false, true, ""}, PriceCase{100, false, true, ""},
                                           PriceCase{101, false, false, "学分不足"},
                                           PriceCase{0, true, false, "已拥有"}));

TEST_F(StoreTest, APurchaseMarksOnlyTheBoughtGoodAndTakesThePointsFromTheReply)
{
    Reply("/api_v2/store/list", List({Cargo(1, 1, 30), Cargo(2, 2, 40), Cargo(3, 3, 50)}));
    // 100 points less the price of 40 leave the 60 in this reply.
    Reply("/api_v2/store/buy", {{"IsSuccess", "1"}, {"MsgCode", 0}, {"Score", 60}});
    auto* store = OpenForm<UIStoreForm>(UIFormId::UIStore);
    ASSERT_NE(store, nullptr);
    store->OnCargoClick(2);
    Seconds(0.5f);
    ASSERT_TRUE(Driver().Click("UIDialogForm/Panel/Buttons/BtnConfitm"));
    Seconds(1.f);
    EXPECT_EQ(RequestsTo("/api_v2/store/buy"), 1);
    // This also shows that nothing is requested after the purchase: a list fetched again would
    // take its place in back().
    EXPECT_NE(mRequests.back().Body.find("CargoId=2"), std::string::npos) << mRequests.back().Body;
    // The middle good of three is bought, so a mark that spills over to either neighbour shows up
    // here.
    std::vector<bool> owned;
    for (UICargoItem* item : Items<UICargoItem>(store->Container.Get())) owned.push_back(item->GoOwned->ActiveSelf());
    EXPECT_EQ(owned, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(GameEntry::Data->User()->AccountEntity.Score, 60);
    EXPECT_EQ(*Driver().Text("UIStoreForm/Points/TxtScore"), "60");
}

TEST_F(StoreTest, ARefusedPurchaseShowsTheServersReasonAndChangesNothing)
{
    // A price of 30 is within the 100 points the app knows, so the confirmation comes up and the
    // refusal can come only from the reply.
    Reply("/api_v2/store/list", List({Cargo(1, 1, 30)}));
    // The server's "not enough points" code: its points differ from what the app knew.
    Reply("/api_v2/store/buy", {{"IsSuccess", "0"}, {"MsgCode", 4120}, {"Score", 0}});
    auto* store = OpenForm<UIStoreForm>(UIFormId::UIStore);
    ASSERT_NE(store, nullptr);
    store->OnCargoClick(1);
    Seconds(0.5f);
    ASSERT_TRUE(Driver().Click("UIDialogForm/Panel/Buttons/BtnConfitm"));
    Seconds(0.5f);
    EXPECT_TRUE(GameEntry::UI->Manager().IsOpen(UIFormId::UITip));
    EXPECT_FALSE(Items<UICargoItem>(store->Container.Get()).front()->GoOwned->ActiveSelf());
    // The refusing reply carries a Score of 0, which must not replace the known 100.
    EXPECT_EQ(GameEntry::Data->User()->AccountEntity.Score, 100);
    EXPECT_FALSE(store->Buying()) << "a refused purchase lets the next one through";
}

TEST_F(StoreTest, AMalformedListLeavesTheScreenUsable)
{
    // Set as raw text because the fault lies inside a string: the envelope parses and reports no
    // error, but the JSON held in Value breaks off in the middle of an array.
    mReplies["/api_v2/store/list"] = R"({"HasError":false,"ErrorCode":0,"Value":"{\"item0\": [1, 2"})";
    auto* store = OpenForm<UIStoreForm>(UIFormId::UIStore);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(Shown(store).empty());
    Reply("/api_v2/store/list", List({Cargo(4, 1, 5)}));
    // The reply is scripted by path, whatever the kind, so the good one now serves this request.
    store->ListCargo(CargoType::Unreal);
    Seconds(0.5f);
    EXPECT_EQ(Shown(store), (std::vector<int32_t>{4}));
}

TEST_F(StoreTest, AReplyForAKindNoLongerChosenIsDropped)
{
    Reply("/api_v2/store/list", List({Cargo(1, 1, 5)}));
    auto* store = OpenForm<UIStoreForm>(UIFormId::UIStore);
    ASSERT_NE(store, nullptr);
    store->ListCargo(CargoType::Unreal);
    // The late reply is built by hand and passed straight to ShowCargo as the Real kind while
    // Unreal is chosen, so the test does not depend on network timing. Its good 99 must not
    // replace good 1.
    RetStoreListProto late;
    late.CargoCount = 1;
    late.CargoList = std::vector<RetStoreListProto::CargoItem>(1);
    late.CargoList->front().CargoId = 99;
    store->ShowCargo(CargoType::Real, late);
    Seconds(0.5f);
    EXPECT_EQ(Shown(store), (std::vector<int32_t>{1}));
}

} // namespace
} // namespace rp::test
