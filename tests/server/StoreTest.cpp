/*
 * Plays the shop, the home settings and the earning of points through the app's HTTP calls, once
 * on each storage. Each test registers a fresh account, gives it points directly in the database
 * where it needs them, and then checks both the reply and what is stored afterwards. The expected
 * numbers come from the seeded catalogue and homework, so a change to the seed data changes them
 * too.
 */
#include "ServerFixture.h"

#include <thread>

namespace rp::server::test {
namespace {

class StoreTest : public BothBackends<> {};
RP_ON_BOTH_BACKENDS(StoreTest);

// The members are checked by position: six goods first, then CargoCount, then Score.
TEST_P(StoreTest, ListIsPositionalWithItemsFirst)
{
    int64_t user = Register("13900000030");
    auto e = Post("/api_v2/store/list", {{"UserId", std::to_string(user)}, {"Type", "2"}});
    ASSERT_FALSE(e.HasError) << e.Raw;
    int count = e.Inner["CargoCount"];
    ASSERT_EQ(count, 6);
    int i = 0;
    for (auto it = e.Inner.begin(); it != e.Inner.end(); ++it, ++i) {
        if (i < count) {
            // Fatal, because the lookups below need an object.
            ASSERT_TRUE(it.value().is_object()) << it.key();
            EXPECT_TRUE(it.value()["CargoOwned"].is_boolean());
            EXPECT_TRUE(it.value()["CargoId"].is_number_integer());
            EXPECT_TRUE(it.value()["CargoImg"].get<std::string>().find("/assets/thumb/") != std::string::npos);
        } else {
            // With six goods, member 6 must be CargoCount and member 7 Score.
            EXPECT_EQ(it.key(), i == count ? "CargoCount" : "Score");
        }
    }
    // Eight members in all, so nothing may follow Score.
    EXPECT_EQ(i, count + 2);
    // The account's points as they are now.
    mServer->Db().Run("UPDATE users SET score = 77 WHERE id = ?", user);
    // The score was changed behind the server's back, so a 77 shows that the list reads the
    // balance anew.
    EXPECT_EQ(Post("/api_v2/store/list", {{"UserId", std::to_string(user)}, {"Type", "2"}}).Inner["Score"], 77);
}

// A refused purchase must leave the balance alone, and one that costs exactly the balance must
// pass.
TEST_P(StoreTest, PurchaseRules)
{
    int64_t user = Register("13900000031");
    std::string id = std::to_string(user);
    SetPoints(user, 40);
    // Forest background costs 30, the stage 80, the dog 40.
    auto tooDear = Post("/api_v2/store/buy", {{"UserId", id}, {"CargoId", "3"}});
    // The stage costs 80 against 40 points.
    EXPECT_EQ(MsgCode(tooDear), Code(SysCode::PointsShort));
    EXPECT_EQ(Points(user), 40);

    auto exact = Post("/api_v2/store/buy", {{"UserId", id}, {"CargoId", "12"}});
    ASSERT_TRUE(Ok(exact)) << exact.Raw;
    // The dog costs exactly the 40 points there are, leaving 0.
    EXPECT_EQ(exact.Inner["Score"], 0);
    EXPECT_EQ(Points(user), 0);

    // With plenty of points the next refusals can only come from the goods: one is owned already,
    // the other does not exist.
    SetPoints(user, 500);
    EXPECT_EQ(MsgCode(Post("/api_v2/store/buy", {{"UserId", id}, {"CargoId", "12"}})), Code(SysCode::GoodsOwned));
    EXPECT_EQ(MsgCode(Post("/api_v2/store/buy", {{"UserId", id}, {"CargoId", "999"}})), Code(SysCode::GoodsMissing));
    EXPECT_EQ(Points(user), 500);

    auto list = Post("/api_v2/user/package", {{"UserId", id}});
    bool dogOwned = false;
    // The reply mixes goods with plain members, so anything that is not an object is passed over.
    for (auto& [key, item] : list.Inner.items())
        if (item.is_object() && item["GoodsId"] == 12) dogOwned = item["GoodsOwned"];
    EXPECT_TRUE(dogOwned);
}

// Eighteen purchases, three for each of six goods, compete for 150 points. Whatever order they
// land in, the books must balance afterwards.
TEST_P(StoreTest, RacingPurchasesNeverSpendBelowZeroOrTwice)
{
    int64_t user = Register("13900000032");
    std::string id = std::to_string(user);
    SetPoints(user, 150); // 30 + 40 + 80 = 150 for the three dearest virtual goods, and 200/300 real goods
    const int cargo[] = {2, 3, 12, 13, 21, 22};
    std::vector<std::thread> threads;
    std::atomic<int> successes{0};
    for (int round = 0; round < 3; ++round) {
        for (int c : cargo) {
            // The good's number is captured by value, as the loop variable changes while threads
            // run; the rest is captured by reference and outlives the join.
            threads.emplace_back([&, c] {
                // A client for each thread lets the requests overlap instead of taking turns on
                // one connection.
                httplib::Client client("127.0.0.1", mServer->Port());
                auto res = client.Post("/api_v2/store/buy",
                                       Body(Signed({{"UserId", id}, {"CargoId", std::to_string(c)}}, "device-A", mNow)),
                                       "application/x-www-form-urlencoded;charset=utf-8");
                if (Ok(Read(res))) ++successes;
            });
        }
    }
    // The totals below are final only once every thread has finished.
    for (auto& t : threads) t.join();
    auto lock = mServer->Db().Lock();
    // COALESCE gives 0 if nothing was bought; goods without a price count neither as spent nor as
    // bought.
    int64_t spent =
        mServer->Db()
            .QueryInt("SELECT COALESCE(SUM(c.price), 0) FROM user_goods g JOIN cargo c ON c.id = g.cargo_id "
                      "WHERE g.user_id = ? AND c.price > 0",
                      user)
            .value_or(-1);
    int64_t bought = mServer->Db()
                         .QueryInt("SELECT COUNT(*) FROM user_goods g JOIN cargo c ON c.id = g.cargo_id "
                                   "WHERE g.user_id = ? AND c.price > 0",
                                   user)
                         .value_or(-1);
    int points = static_cast<int>(mServer->Db().QueryInt("SELECT score FROM users WHERE id = ?", user).value_or(-1));
    EXPECT_GE(points, 0);
    // For example, goods 2, 3 and 12 cost 30 + 80 + 40 = 150 and leave 0 points.
    EXPECT_EQ(points + spent, 150);
    // Each success the clients saw must have one stored row, and no row may exist without one.
    EXPECT_EQ(bought, successes.load());
}

TEST_P(StoreTest, HomeSettingsTakeOnlyOwnedGoodsOfTheRightKind)
{
    int64_t user = Register("13900000033");
    std::string id = std::to_string(user);
    auto notOwned = Post("/api_v2/user/updateinfo", {{"UserId", id}, {"BgId", "2"}, {"PetId", "11"}});
    EXPECT_EQ(MsgCode(notOwned), Code(SysCode::GoodsNotOwned));
    auto wrongKind = Post("/api_v2/user/updateinfo", {{"UserId", id}, {"BgId", "11"}, {"PetId", "11"}});
    // Good 11 is a pet. As a background it counts as missing, not as unowned.
    EXPECT_EQ(MsgCode(wrongKind), Code(SysCode::GoodsMissing));
    SetPoints(user, 30);
    ASSERT_TRUE(Ok(Post("/api_v2/store/buy", {{"UserId", id}, {"CargoId", "2"}})));
    // Good 2 has just been bought for 30 points; pet 11 is accepted without a purchase.
    ASSERT_TRUE(Ok(Post("/api_v2/user/updateinfo", {{"UserId", id}, {"BgId", "2"}, {"PetId", "11"}})));
    auto logon = Post("/api_v2/account/login", {{"Mobile", "13900000033"}, {"Pwd", "secret12"}});
    auto package = Post("/api_v2/user/package", {{"UserId", id}});
    std::string forest;
    for (auto& [key, item] : package.Inner.items())
        if (item.is_object() && item["GoodsId"] == 2) forest = item["GoodsImg"];
    // The background shown at log-on must be the picture the package lists for good 2.
    EXPECT_EQ(logon.Inner["ImgBg"], forest);
}

TEST_P(StoreTest, PracticeAndHomeworkAwardPoints)
{
    int64_t user = Register("13900000034");
    std::string id = std::to_string(user);
    Fields practice = {{"UserId", id},     {"Beats", "4"},      {"Rhythm", "1"},    {"Bpm", "80"},
                       {"Time", "185"},    {"EarlyCount", "3"}, {"LateCount", "4"}, {"RightCount", "90"},
                       {"MissCount", "3"}, {"Accuracy", "90"}};
    auto added = Post("/api_v2/game/recordpracticeadd", practice);
    ASSERT_TRUE(Ok(added)) << added.Raw;
    // 185 seconds hold three full minutes; the remaining 5 earn nothing.
    EXPECT_EQ(added.Inner["Score"], 3); // one point per full minute

    auto list = Post("/api_v2/game/worklist", {{"UserId", id}});
    ASSERT_EQ(list.Inner["WorkCount"], 2);
    int workId = list.Inner.begin().value()["WorkId"];
    Fields work = {{"UserId", id},       {"OperationId", std::to_string(workId)},
                   {"EarlyCount", "10"}, {"LateCount", "10"},
                   {"RightCount", "20"}, {"MissCount", "10"},
                   {"Accuracy", "40"}};
    auto low = Post("/api_v2/game/recordworkadd", work);
    ASSERT_TRUE(Ok(low));
    // An accuracy of 40 is recorded, hence the success above, but does not complete the homework.
    EXPECT_EQ(low.Inner["Complete"], "0");
    // Index 6 is Accuracy and index 1, used further down, is OperationId; keep the order of the
    // fields.
    work[6].second = "80.5";
    auto high = Post("/api_v2/game/recordworkadd", work);
    EXPECT_EQ(high.Inner["Complete"], "1");
    // The 3 points from practice plus 10 for the homework.
    EXPECT_EQ(high.Inner["Score"], 13);
    auto again = Post("/api_v2/game/recordworkadd", work);
    EXPECT_EQ(again.Inner["Complete"], "1");
    EXPECT_EQ(again.Inner["Score"], 13); // points only once
    auto after = Post("/api_v2/game/worklist", {{"UserId", id}});
    EXPECT_EQ(after.Inner.begin().value()["WorkPass"], true);

    work[1].second = "9999";
    EXPECT_EQ(MsgCode(Post("/api_v2/game/recordworkadd", work)), Code(SysCode::HomeworkMissing));

    auto stats = Post("/api_v2/game/recordpractice", {{"UserId", id}, {"Count", "10"}});
    // One practice and three homework tries; the refused try with id 9999 leaves no record.
    ASSERT_EQ(stats.Inner["RecordCount"], 4);
    // 185 + 360 = 545 seconds: each try counts with 120 seconds, though the request sends no time.
    EXPECT_EQ(stats.Inner["TotalTime"], 185 + 3 * 120);
    EXPECT_TRUE(stats.Inner.begin().value()["RecordAccuracy"].is_number());
}

// Each round takes a valid record and spoils one field, so the refusal can only come from that
// field.
TEST_P(StoreTest, OutOfRangeRecordsAreRefused)
{
    int64_t user = Register("13900000035");
    std::string id = std::to_string(user);
    struct Case {
        const char* Field;
        const char* Value;
    };
    // NaN has a case of its own because it compares false with both limits of a range.
    for (Case c : {Case{"Time", "-1"}, Case{"Time", "999999"}, Case{"Accuracy", "101"}, Case{"Accuracy", "NaN"},
                   Case{"Accuracy", "1e3"}, Case{"RightCount", "-5"}, Case{"Bpm", "abc"}}) {
        Fields practice = {{"UserId", id},     {"Beats", "4"},      {"Rhythm", "1"},    {"Bpm", "80"},
                           {"Time", "60"},     {"EarlyCount", "0"}, {"LateCount", "0"}, {"RightCount", "1"},
                           {"MissCount", "0"}, {"Accuracy", "100"}};
        for (auto& f : practice)
            if (f.first == c.Field) f.second = c.Value;
        auto e = Post("/api_v2/game/recordpracticeadd", practice);
        EXPECT_EQ(MsgCode(e), Code(SysCode::ValueOutOfRange)) << c.Field << "=" << c.Value;
    }
    // An accepted record of 60 seconds would have earned a point.
    EXPECT_EQ(Points(user), 0);
}

} // namespace
} // namespace rp::server::test
