/*
 * Checks how note durations in ticks are cut into written pieces, bar by bar. The table cases push
 * strokes into a fresh cutter and compare the pieces as one line of text: a length, r for a rest,
 * round brackets for a tie, square ones for a triplet, @ with a bar position, and | for a bar
 * line, which is a null entry in the data. The later tests look at what that text leaves out, such
 * as ids, copied flags and the room left in the bar.
 */
#include "ScoreText.h"
#include "score/DurationCoculation.h"
#include "score/Json2Notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rp::test {
namespace {

struct Stroke {
    // Length in ticks, 480 to a quarter note.
    int duration;
    bool rest = false;
};

struct CutCase {
    const char* name;
    int numerator;
    int denominator;
    std::vector<Stroke> notes;
    const char* expected;
};

std::string Cut(const CutCase& c)
{
    DurationCoculation cutter(c.numerator, c.denominator);
    for (size_t i = 0; i < c.notes.size(); ++i) {
        NoteItem item;
        item.isRest = c.notes[i].rest;
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed push is
        // recorded and the loop goes on. A note too short to write still counts as pushed.
        EXPECT_TRUE(cutter.Push(item, c.notes[i].duration, int32_t(i)));
    }
    return ScoreText(cutter.Data());
}

class CutTable : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutTable, PiecesBarsAndMarks)
{
    EXPECT_EQ(Cut(GetParam()), GetParam().expected);
}

// In NoteAcrossTheBarIsTied the first three notes use 960 + 480 + 240 = 1680 of 1920 ticks, so the
// 600 is cut into 240, a bar line and 360. An error piece has length 0 and shows the position
// after its ticks: in TripletInsideTieThenNoRoom, 1880 + 100 gives 0@1980.
const CutCase kCases[] = {
    {"OneQuarter", 4, 4, {{480}}, "480@0"},
    {"FourQuartersCloseTheBar", 4, 4, {{480}, {480}, {480}, {480}}, "480@0 480@480 480@960 480@1440 |"},
    {"NoteAcrossTheBarIsTied", 4, 4, {{960}, {480}, {240}, {600}}, "960@0 480@960 240@1440 240(@1680 | 360)@0"},
    {"WholeFromSecondBeat", 4, 4, {{480}, {1920}}, "480@0 1440(@480 | 480)@0"},
    {"RestNeverDotted", 4, 4, {{720, true}}, "480r@0 240r@480"},
    {"SoundingDotted", 4, 4, {{720}}, "720@0"},
    {"ThreeTripletEighths", 4, 4, {{160}, {160}, {160}}, "160[@0 160@160 160]@320"},
    {"BracketClosedByPlainNote", 4, 4, {{160}, {160}, {480}}, "160[@0 160]@160 480@320"},
    {"HalfTripletAlone", 4, 4, {{640}}, "640[@0"},
    {"TooShortIsAnError", 4, 4, {{40}}, "0@40"},
    {"RestAcrossTheBarNotTied",
     4,
     4,
     {{960}, {480}, {240}, {600, true}},
     "960@0 480@960 240@1440 240r@1680 | 240r@0 120r@240"},
    {"LongTieHasUnmarkedMiddle", 4, 4, {{4800}}, "1920(@0 | 1920@0 | 960)@0"},
    {"DottedHalfWhenItFits", 4, 4, {{480}, {240}, {1200}}, "480@0 240@480 960(@720 240)@1680 |"},
    {"ThreeFourWhole", 3, 4, {{1920}}, "1440(@0 | 480)@0"},
    {"ThreeFourWholeRest", 3, 4, {{1920, true}}, "960r@0 480r@960 | 480r@0"},
    {"SixEightBar", 6, 8, {{720}, {720}, {240}}, "720@0 720@720 | 240@0"},
    {"TwoFourTie", 2, 4, {{1200}}, "960(@0 | 240)@0"},
    {"FiveSixteenBar", 5, 16, {{600}}, "480(@0 120)@480 |"},
    {"SevenEightBar", 7, 8, {{1680}, {60}}, "1440(@0 240)@1440 | 60@0"},
    {"TripletThatDoesNotFitIsCut", 4, 4, {{1440}, {360}, {160}}, "1440@0 360@1440 120(@1800 | 0)@40"},
    {"BracketClosedOnPieceBeforeBarLine",
     4,
     4,
     {{960}, {480}, {320}, {160}, {480}},
     "960@0 480@960 320[@1440 160]@1760 | 480@0"},
    {"TripletsFillTheBar",
     4,
     4,
     {{480}, {480}, {480}, {160}, {160}, {160}},
     "480@0 480@480 480@960 160[@1440 160@1600 160]@1760 |"},
    {"QuarterTripletBracket", 4, 4, {{320}, {320}, {320}, {960}}, "320[@0 320@320 320]@640 960@960 |"},
    {"SixteenthTripletsAndThirtySecond", 4, 4, {{80}, {80}, {80}, {60}}, "80[@0 80@80 80]@160 60@240"},
    {"TripletInsideTieThenNoRoom", 4, 4, {{1880}, {100}}, "1440(@0 360@1440 80]@1800 0@1980 |"},
    {"DenominatorBelowFourHasNoBar", 4, 2, {{480}, {240}}, "0@480 | 0@240 |"},
};

// GoogleTest needs test names that are distinct and free of spaces, so a new case needs a one-word
// name of its own.
INSTANTIATE_TEST_SUITE_P(Conversion, CutTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A bar is numerator * 1920 / denominator ticks, so 6/8 gives 6 * 1920 / 8 = 1440. Denominators
// below 4 and a numerator of 0 give 0. A new cutter has the full bar left.
TEST(DurationCoculation, BarLengths)
{
    const int table[][3] = {{4, 4, 1920}, {3, 4, 1440}, {6, 8, 1440}, {2, 4, 960}, {7, 8, 1680},
                            {5, 16, 600}, {4, 32, 240}, {4, 2, 0},    {3, 1, 0},   {0, 4, 0}};
    for (const auto& row : table) {
        DurationCoculation cutter(row[0], row[1]);
        EXPECT_EQ(cutter.SetionLength(), row[2]) << row[0] << "/" << row[1];
        EXPECT_EQ(cutter.CurSetionRest(), row[2]);
    }
}

// An id is the entry's place in the output, bar lines included, not the number of the pushed note.
// The fifth quarter is note 4 but gets id 5, since the bar line took slot 4.
TEST(DurationCoculation, IdsCountBarLines)
{
    DurationCoculation cutter(4, 4);
    NoteItem item;
    for (int i = 0; i < 5; ++i) cutter.Push(item, 480, i);
    auto data = cutter.Data();
    ASSERT_EQ(data.size(), 6u);
    for (int i : {0, 1, 2, 3}) EXPECT_EQ(data[i]->id, i);
    EXPECT_EQ(data[4], nullptr);
    EXPECT_EQ(data[5]->id, 5);
}

// 40 ticks match no written length, yet they still use up room: 1920 - 40 = 1880.
TEST(DurationCoculation, ErrorPieceChargesTheBar)
{
    DurationCoculation cutter(4, 4);
    NoteItem item;
    cutter.Push(item, 40, 7);
    EXPECT_EQ(cutter.CurSetionRest(), 1880);
    EXPECT_EQ(cutter.Data()[0]->length, LengthType::None);
}

TEST(DurationCoculation, PiecesKeepTheNoteFlagsAndTime)
{
    DurationCoculation cutter(4, 4);
    NoteItem item;
    item.isForce = true;
    item.direction = NoteDirection::Left;
    item.isRoll = true;
    item.time = 1.25f;
    item.id = 99;
    item.setionPos = 77;
    cutter.Push(item, 2400, 0);
    auto data = cutter.Data();
    ASSERT_EQ(ScoreText(data), "1920(@0 | 480)@0");
    // 2400 ticks become 1920 and 480 with the null bar line at index 1, which must be skipped
    // because it can't be dereferenced. Both pieces keep the note's time and flags, but the id 99
    // set above gives way to the entry's index.
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_TRUE(data[i]->isForce);
        EXPECT_TRUE(data[i]->isRoll);
        EXPECT_EQ(data[i]->direction, NoteDirection::Left);
        EXPECT_FLOAT_EQ(data[i]->time, 1.25f);
        EXPECT_EQ(data[i]->id, int(i));
    }
}

TEST(DurationCoculation, DataIsAFreshCopy)
{
    DurationCoculation cutter(4, 4);
    NoteItem item;
    cutter.Push(item, 480, 0);
    auto first = cutter.Data();
    first.clear();
    EXPECT_EQ(cutter.Data().size(), 1u);
}

TEST(DurationCoculation, EntryCapStopsARunawayNoteWithoutTrace)
{
    DurationCoculation cutter(4, 4, 100);
    NoteItem item;
    EXPECT_TRUE(cutter.Push(item, 480, 0));
    // A hundred bars' worth of ticks needs more than 100 entries once bar lines are counted. A
    // refused push must change nothing: the first quarter stays and 1920 - 480 = 1440 ticks are
    // still free.
    EXPECT_FALSE(cutter.Push(item, 1920 * 100, 1));
    EXPECT_TRUE(cutter.LimitReached());
    EXPECT_EQ(ScoreText(cutter.Data()), "480@0");
    EXPECT_EQ(cutter.CurSetionRest(), 1440);
}

} // namespace
} // namespace rp::test
