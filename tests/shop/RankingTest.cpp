// The ranking screen on scripted replies: the own standing, medals and place numbers, course
// levels, and lists shorter or longer than their size.

#include "ShopFixture.h"

#include "shop/UIRankingForm.h"
#include "shop/UIRankingItem.h"
#include "ui/UIFormId.h"

namespace rp::test {
namespace {

// The place doubles as the uid and as the number in the name, so a row's nick tells which entry it
// was filled from.
nlohmann::json Entry(int place, int level, int fraction, const char* course = "八分音符")
{
    return {{"uid", place},          {"name", "同学" + std::to_string(place)},
            {"courseName", course},  {"maxCarnetValue", 0},
            {"rankPosition", place}, {"fraction", fraction},
            {"levelId", level}};
}

// Builds the list as the reply carries it: not a JSON array but an object with "size" and the
// entries under "0", "1" and so on. The size is passed separately so that it can disagree with the
// number of entries.
nlohmann::json Keyed(int size, const std::vector<nlohmann::json>& items)
{
    nlohmann::json j = {{"size", size}};
    for (size_t i = 0; i < items.size(); ++i) j[std::to_string(i)] = items[i];
    return j;
}

class RankingTest : public ShopFixture {
protected:
    // The reply is stored first, so a request made while the form opens already finds it.
    UIRankingForm* Show(const nlohmann::json& inner)
    {
        Reply("/vq/game/rank/list", inner);
        return OpenForm<UIRankingForm>(UIFormId::UIRanking);
    }
    std::vector<UIRankingItem*> Rows(UIRankingForm* form) { return Items<UIRankingItem>(form->rankingView.Get()); }
};

TEST(RankingTexts, OwnPlace)
{
    struct Case {
        int Place;
        const char* Text;
    };
    // 0 and -1 both read as unranked, while -2 is formatted like an ordinary number.
    for (const Case& c :
         {Case{0, "未上榜"}, Case{-1, "未上榜"}, Case{7, "第7名"}, Case{1, "第1名"}, Case{-2, "第-2名"}}) {
        SCOPED_TRACE(c.Place);
        EXPECT_EQ(UIRankingForm::PlaceText(c.Place), c.Text);
    }
}

TEST_F(RankingTest, MedalsForTheFirstThreeAndNumbersBelow)
{
    // Entry "0" is the own standing and the rest are rows, so a size of 6 gives five rows. Place 0
    // and an empty course name bring out the fallback texts checked next.
    auto* form = Show(Keyed(6, {Entry(0, 1, 0, ""), Entry(1, 1, 1234567), Entry(2, 2, 999999), Entry(3, 3, 10),
                                Entry(4, 4, 9), Entry(5, 5, 8)}));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtRanking"), "未上榜");
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtFraction"), "0分");
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtCourseName"), "无");
    const auto rows = Rows(form);
    ASSERT_EQ(rows.size(), 5u);
    // Sprite is compared only for medal rows and Place only for the others.
    struct Row {
        bool Medal;
        const char* Sprite;
        const char* Place;
        const char* Level;
        const char* Points;
    };
    // Level 5 keeps the template's label.
    const Row expected[] = {{true, "ui/sprites/rank_1.svg", "", "启蒙", "1,234K"},
                            {true, "ui/sprites/rank_2.svg", "", "初级", "999,999"},
                            {true, "ui/sprites/rank_3.svg", "", "中级", "10"},
                            {false, "", "4", "高级", "9"},
                            {false, "", "5", "启蒙", "8"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const Row& e = expected[i];
        // Medal and number exclude each other: exactly one of the two nodes is active in a row.
        EXPECT_EQ(rows[i]->ImgRanking->GetNode()->ActiveSelf(), e.Medal);
        EXPECT_EQ(rows[i]->TxtRanking->GetNode()->ActiveSelf(), !e.Medal);
        if (e.Medal)
            EXPECT_EQ(rows[i]->ImgRanking->Sprite, e.Sprite);
        else
            EXPECT_EQ(rows[i]->TxtRanking->Content(), e.Place);
        EXPECT_EQ(rows[i]->TxtCourseLevel->Content(), e.Level);
        // 1234567 points are cut, not rounded, to "1,234K", while 999999 is still written out in
        // full.
        EXPECT_EQ(rows[i]->TxtFraction->Content(), e.Points);
        EXPECT_EQ(rows[i]->TxtNick->Content(), "同学" + std::to_string(i + 1));
    }
}

TEST_F(RankingTest, ASizeOfOneShowsOnlyTheOwnStanding)
{
    // The size counts the own entry, so with a size of 1 the second entry is sent but gets no row.
    auto* form = Show(Keyed(1, {Entry(7, 2, 321), Entry(1, 1, 999)}));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtRanking"), "第7名");
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtFraction"), "321分");
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtCourseName"), "八分音符");
    EXPECT_TRUE(Rows(form).empty());
}

TEST_F(RankingTest, AListShorterThanItsSizeShowsTheEntriesPresent)
{
    auto* form = Show(Keyed(3, {Entry(2, 1, 5), Entry(1, 1, 9), Entry(2, 1, 5)}));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(Rows(form).size(), 2u);
    // Hands the form a reply built in code, bypassing the JSON. Four items against a size of 50
    // give three rows, the first item being the own standing.
    RetRankingUserProto reply;
    reply.Size = 50;
    reply.CurrRankingList = std::vector<RetRankingUserProto::RankingItem>(4);
    form->ShowRanking(reply);
    Seconds(0.2f);
    EXPECT_EQ(Rows(form).size(), 3u);
}

TEST_F(RankingTest, AReplyMissingAnEntryOfItsSizeShowsNothingAndKeepsRunning)
{
    // Keys "2" to "49" are absent. The own standing stays unranked although entry "0" has place 2,
    // so the reply is dropped as a whole and not shown in part.
    auto* form = Show(Keyed(50, {Entry(2, 1, 5), Entry(1, 1, 9)}));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Rows(form).empty());
    EXPECT_EQ(*Driver().Text("UIRankingForm/Own/TxtRanking"), "未上榜");
}

TEST_F(RankingTest, AnErrorReplyLeavesTheScreenEmpty)
{
    // Written straight into the map because Reply always wraps its value in an envelope without an
    // error.
    mReplies["/vq/game/rank/list"] = R"({"HasError":true,"ErrorCode":4001})";
    auto* form = OpenForm<UIRankingForm>(UIFormId::UIRanking);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Rows(form).empty());
    EXPECT_TRUE(GameEntry::UI->Manager().IsOpen(UIFormId::UITip));
}

} // namespace
} // namespace rp::test
