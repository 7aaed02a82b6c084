/*
 * Checks the values that table rows compute from their raw text columns: number lists, talk lines,
 * stroke times and timed tips. The simple tests set a field on an entity and read the derived
 * list. The level and tip tests build rows as JSON, encode them with TableCodec and load the bytes
 * into a model, so the lookups run on rows that came through the binary format. Stroke times need
 * two models, since a level refers to rhythm figures by id and the figures hold the stroke
 * positions. Bad text must come back as a failed result, not as a partial list.
 */
#include "tables/AlienLevelDBModel.h"
#include "tables/DerivedValues.h"
#include "tables/FlappyBirdDBModel.h"
#include "tables/LevelDBModel.h"
#include "tables/RhythmicDBModel.h"
#include "tables/TableCodec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace rp {
namespace {

using json = nlohmann::ordered_json;

// ASSERT_TRUE returns from this helper alone, so after a failed encode the calling test goes on
// with a model that got no rows. The table must be one the schema list knows, as the lookup is
// dereferenced at once.
template<class Model>
void Load(Model& model, const char* table, json rows)
{
    auto bytes = TableCodec::Encode(*FindTableSchema(table), rows);
    ASSERT_TRUE(bytes) << bytes.error();
    model.LoadFromBytes(*bytes);
}

json Figure(int id, const char* knock)
{
    return {{"Id", id}, {"Desc", ""}, {"Name", ""}, {"Knock", knock}, {"Img", ""}};
}

json Level(int id, float delay, int bpm, const char* rhythm, const char* levelData)
{
    return {{"Id", id},       {"Chapter", 1}, {"Section", 1},     {"LevelId", id},
            {"Delay", delay}, {"Bpm", bpm},   {"Beats", 4},       {"Time", 60},
            {"Img", ""},      {"Music", ""},  {"Rhythm", rhythm}, {"LevelData", levelData}};
}

struct FloatListCase {
    const char* Text;
    std::optional<std::vector<float>> Expected; // none: the list fails
};

class KnockTest : public ::testing::TestWithParam<FloatListCase> {};

TEST_P(KnockTest, SplitsAtDashIntoFloats)
{
    RhythmicEntity row;
    row.Knock = GetParam().Text;
    const auto& data = row.RhythmicData();
    // The failing cases return here, because the list below can only be dereferenced on success.
    if (!GetParam().Expected) {
        EXPECT_FALSE(data);
        return;
    }
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(*data, *GetParam().Expected);
}

// The dash is the separator, so "0-" splits into "0" and an empty piece, and that piece fails the
// whole list. The values are compared exactly: 0.33333334 has enough digits to parse to the same
// float as 1.f / 3.f.
INSTANTIATE_TEST_SUITE_P(Cases, KnockTest,
                         ::testing::Values(FloatListCase{"0-0.5", std::vector<float>{0.f, 0.5f}},
                                           FloatListCase{"0", std::vector<float>{0.f}},
                                           FloatListCase{"0-0.25-0.5-0.75", std::vector<float>{0.f, .25f, .5f, .75f}},
                                           FloatListCase{"0-0.33333334-0.6666667",
                                                         std::vector<float>{0.f, 1.f / 3.f, 2.f / 3.f}},
                                           FloatListCase{"", std::nullopt}, // one empty piece
                                           FloatListCase{"0-", std::nullopt}, FloatListCase{"0,5", std::nullopt},
                                           FloatListCase{"0-abc", std::nullopt}, FloatListCase{"0-nan", std::nullopt}));

// The first call parses "0-0.5" and keeps the result in the row. Changing Knock afterwards has no
// effect: the same object still holds two values, so a row's text must be final before its list is
// first read.
TEST(DerivedValuesTest, ListsAreComputedOnceAndCached)
{
    RhythmicEntity row;
    row.Knock = "0-0.5";
    const auto* first = &row.RhythmicData();
    row.Knock = "0";
    EXPECT_EQ(&row.RhythmicData(), first);
    EXPECT_EQ(row.RhythmicData()->size(), 2u);
}

// The number of pieces is the number of separators plus one: "a--b-" has three dashes and gives
// four pieces. An empty piece is therefore an error for the integer parser, as are a value beyond
// 32 bits and a fraction.
TEST(DerivedValuesTest, SplitKeepsEveryPiece)
{
    EXPECT_EQ(SplitText("", '-'), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitText("a--b-", '-'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(ParseIntList("3,1,2", ',', "Rhythm").value(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_FALSE(ParseIntList("3,,2", ',', "Rhythm"));
    EXPECT_FALSE(ParseIntList("99999999999", ',', "Rhythm"));
    EXPECT_FALSE(ParseIntList("1.5", ',', "Rhythm"));
}

TEST(DerivedValuesTest, LevelTalkLists)
{
    LevelEntity row;
    row.TalkOrder = "1-2-3";
    row.StartTalk = "你好-开始吧";
    row.EndTalk = "";
    EXPECT_EQ(row.Order().value(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(row.TalkStart(), (std::vector<std::string>{"你好", "开始吧"}));
    // Empty text still splits into one empty line, so the list has one entry and is not empty.
    EXPECT_EQ(row.TalkEnd(), (std::vector<std::string>{""}));
}

class LevelDetalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Figure 1 has one stroke on the beat, figure 2 has a second one half a beat later, and
        // figure 9 holds text that does not parse.
        Load(mRhythmic, "Rhythmic", json::array({Figure(1, "0"), Figure(2, "0-0.5"), Figure(9, "x")}));
    }
    RhythmicDBModel mRhythmic{nullptr};
    AlienLevelDBModel mLevels{nullptr};
};

// A stroke falls at Delay + (60 / Bpm) * (index in LevelData + position in the figure). For level
// 1 a beat lasts 0.5 s: figure 1 gives 1.0, the 0 is a rest that still takes its beat, and figure
// 2 at index 2 gives 2.0 and 2.25.
TEST_F(LevelDetalTest, StrokeTimesFollowDelayTempoAndBeat)
{
    Load(mLevels, "AlienLevel",
         json::array(
             {Level(1, 1.0f, 120, "3,1,2", "1-0-2"), Level(2, 0.5f, 60, "1", "0"), Level(3, 0.25f, 90, "1", "2-2-1")}));
    const auto* a = mLevels.Get(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Rhythms().value(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(a->Notes().value(), (std::vector<Note>{Note::Crotchet, Note::None, Note::Quaver}));
    EXPECT_EQ(a->LevelDetal(mRhythmic).value(), (std::vector<float>{1.0f, 2.0f, 2.25f}));

    const auto* b = mLevels.Get(2);
    EXPECT_EQ(b->Notes().value(), (std::vector<Note>{Note::None}));
    // A level made of rests succeeds with an empty list, which is not the same as a failure.
    EXPECT_TRUE(b->LevelDetal(mRhythmic).value().empty());

    // Single precision, as the game computes it.
    const float beat = 60.0f / 90.0f;
    // Figures 2, 2 and 1 put strokes at 0, 0.5, 1, 1.5 and 2 beats. The comparison is exact, so
    // rounding matters here.
    const std::vector<float> expected{0.25f + beat * 0.f, 0.25f + beat * 0.5f, 0.25f + beat * 1.f, 0.25f + beat * 1.5f,
                                      0.25f + beat * 2.f};
    EXPECT_EQ(mLevels.Get(3)->LevelDetal(mRhythmic).value(), expected);
}

TEST_F(LevelDetalTest, FailsForAMissingOrBrokenFigureOrABadTempo)
{
    Load(
        mLevels, "AlienLevel",
        json::array({Level(1, 1.0f, 120, "1", "1-5"), Level(2, 1.0f, 120, "1", "9"), Level(3, 1.0f, 0, "1", "1"),
                     Level(4, 1.0f, 120, "1", "1-x"), Level(5, 1.0f, 120, "1", "300"), Level(6, 1.0f, 0, "1", "0-0")}));
    EXPECT_FALSE(mLevels.Get(1)->LevelDetal(mRhythmic)); // no row 5
    EXPECT_FALSE(mLevels.Get(2)->LevelDetal(mRhythmic)); // Knock "x"
    EXPECT_FALSE(mLevels.Get(3)->LevelDetal(mRhythmic)); // Bpm 0
    EXPECT_FALSE(mLevels.Get(4)->Notes());
    EXPECT_FALSE(mLevels.Get(4)->LevelDetal(mRhythmic));
    // 300 is a readable integer, yet it is refused as a note.
    EXPECT_FALSE(mLevels.Get(5)->Notes());
    // No strokes at all: the tempo never matters.
    EXPECT_TRUE(mLevels.Get(6)->LevelDetal(mRhythmic));
}

class TipDescTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The doubled backslashes put a backslash and a letter into the table, so the escapes are
        // still unresolved when the row is loaded.
        auto row = [](int id, int time, const char* tip) {
            return json{{"Id", id},          {"Time", time},   {"Beat", 4},
                        {"Note", 1},         {"BPM", 80},      {"MoveSpeed", 1.0f},
                        {"JumpSpeed", 2.0f}, {"TipDesc", tip}, {"FailDesc", "fail\\n"}};
        };
        Load(mTips, "FlappyBird",
             json::array({row(1, 5, "first\\nline"), row(2, 15, "tab\\there"), row(3, 30, "last \\u8282")}));
    }
    FlappyBirdDBModel mTips{nullptr};
};

// A tip applies up to and including its Time: 5 still gets the first row, 5.5 gets the row at 15.
// The out value is the Time of the row after the match, so 5.5 gives 30; it is 0 when the match is
// the last row or there is none.
TEST_F(TipDescTest, FindsTheFirstRowNotBeforeTheTime)
{
    struct Case {
        float Time;
        std::optional<std::string> Tip;
        int32_t Next;
    };
    const Case cases[] = {
        {0.f, "first\nline", 15}, {5.f, "first\nline", 15}, {5.5f, "tab\there", 30},   {15.f, "tab\there", 30},
        {29.9f, "last 节", 0},    {30.f, "last 节", 0},     {30.01f, std::nullopt, 0}, {1000.f, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        // A start value that no case expects shows up a lookup that leaves the out value
        // unwritten.
        int32_t next = -1;
        EXPECT_EQ(mTips.GetTipDesc(c.Time, next), c.Tip);
        EXPECT_EQ(next, c.Next);
    }
}

TEST(TipDescEmptyTest, NoRowsGiveNullAndZero)
{
    FlappyBirdDBModel tips{nullptr};
    int32_t next = 7;
    EXPECT_EQ(tips.GetTipDesc(0.f, next), std::nullopt);
    EXPECT_EQ(next, 0);
}

} // namespace
} // namespace rp
