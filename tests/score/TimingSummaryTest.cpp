// The timing summary of a run on scripted strokes with known offsets.

#include "score/TimingSummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

// `bars` bars of 4/4 quarters, each stroke `offset(beat, i)` ms from its note.
template<class F>
std::vector<StrokeTiming> Strokes4By4(int bars, F offset)
{
    // The counter i keeps running across bar lines, so an offset function can vary by bar (i / 4)
    // as well as by beat.
    std::vector<StrokeTiming> strokes;
    int i = 0;
    for (int bar = 0; bar < bars; ++bar)
        for (int beat = 1; beat <= 4; ++beat, ++i) strokes.push_back({static_cast<float>(offset(beat, i)), beat, 0});
    return strokes;
}

TEST(TimingSummary, KnownRunsGiveTheirMeanSpreadBinsAndSentence)
{
    // Spread divides by the number of strokes, not one less. With beat 3 at -40 and the rest at 0,
    // the mean is -10 and the variance (3 * 100 + 900) / 4 = 300, whose root 17.3 is printed as
    // 17. Beat 3 then lies 30 ms before the mean, far enough to be named.
    struct Case {
        const char* Name;
        std::vector<StrokeTiming> Strokes;
        double Mean, Spread;
        const char* MeanText;
        const char* SpreadText;
        const char* Tendency;
        std::vector<std::pair<int, int>> Bins; // (bin, count); the others are empty
    } cases[] = {
        {"all 30 ms late",
         Strokes4By4(8, [](int, int) { return 30; }),
         30,
         0,
         "平均晚 30 毫秒",
         "稳定度 ±0 毫秒",
         "",
         {{18, 32}}},
        // Every beat alike over the run: a spread, and no beat stands out.
        {"alternating -20/+20",
         Strokes4By4(8, [](int, int i) { return i / 4 % 2 ? 20 : -20; }),
         0,
         20,
         "很准",
         "稳定度 ±20 毫秒",
         "",
         {{13, 16}, {17, 16}}},
        {"beat 3 at -40",
         Strokes4By4(8, [](int beat, int) { return beat == 3 ? -40 : 0; }),
         -10,
         std::sqrt(300.0),
         "平均早 10 毫秒",
         "稳定度 ±17 毫秒",
         "第3拍偏快",
         {{11, 8}, {15, 24}}},
        {"beat 2 drags",
         Strokes4By4(4, [](int beat, int) { return beat == 2 ? 36 : 4; }),
         12,
         std::sqrt(192.0),
         "平均晚 12 毫秒",
         "稳定度 ±14 毫秒",
         "第2拍偏慢",
         {{15, 12}, {18, 4}}},
        {"just inside on time",
         Strokes4By4(2, [](int, int) { return 4.9; }),
         4.9,
         0,
         "很准",
         "稳定度 ±0 毫秒",
         "",
         {{15, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TimingSummary s = TimingSummary::Of(c.Strokes);
        EXPECT_EQ(s.Count, static_cast<int32_t>(c.Strokes.size()));
        // Offsets are stored as float, where 4.9 has no exact value, so mean and spread are
        // compared with a tolerance.
        EXPECT_NEAR(s.MeanMs, c.Mean, 1e-4);
        EXPECT_NEAR(s.SpreadMs, c.Spread, 1e-4);
        EXPECT_EQ(s.MeanText(), c.MeanText);
        EXPECT_EQ(s.SpreadText(), c.SpreadText);
        EXPECT_EQ(s.TendencyText(), c.Tendency);
        // Starting from zeros makes the comparison also require that every bin the case does not
        // list is empty.
        std::array<int32_t, TimingSummary::kBins> want{};
        for (auto [bin, count] : c.Bins) want[static_cast<size_t>(bin)] = count;
        EXPECT_EQ(s.Histogram, want);
    }
}

TEST(TimingSummary, BinsAreTenMillisecondsWideAndTheEndsTakeTheRest)
{
    // The bin is the offset divided by ten, rounded down, plus 15, then held within 0 to 29.
    // Rounding down matters just below zero: -0.01 gives -1 + 15 = 14, where truncation would give
    // 15.
    struct Case {
        double Offset;
        int Bin;
    } cases[] = {{-150, 0},  {-200, 0}, {-140.01, 0}, {-140, 1}, {-0.01, 14}, {0, 15},
                 {9.99, 15}, {10, 16},  {149.9, 29},  {150, 29}, {400, 29}};
    for (const Case& c : cases) EXPECT_EQ(TimingSummary::BinOf(c.Offset), c.Bin) << c.Offset;
}

TEST(TimingSummary, ATendencyNeedsMoreThanFifteenMillisecondsAndTwoBeats)
{
    // Beat 1 at 0, beat 2 apart by `gap`: the means sit gap/2 either side of the run's, and the beat
    // further from its notes is the one that stands out.
    for (auto [gap, text] : {std::pair{30.0, ""}, std::pair{30.2, "第2拍偏慢"}, std::pair{-30.2, "第2拍偏快"}}) {
        // A gap of 30 puts both beats exactly 15 ms from the mean, which is not yet enough; 30.2
        // puts them 15.1 ms away.
        std::vector<StrokeTiming> strokes{{0, 1, 0}, {static_cast<float>(gap), 2, 0}};
        EXPECT_EQ(TimingSummary::Of(strokes).TendencyText(), text) << gap;
    }
    // Both strokes fall on beat 1, so however wide the spread, there is no other beat to compare
    // with.
    std::vector<StrokeTiming> oneBeat{{-60, 1, 0}, {60, 1, 2}};
    EXPECT_EQ(TimingSummary::Of(oneBeat).TendencyText(), "");
}

TEST(TimingSummary, NoStrokesSayNothing)
{
    // An empty run must give empty texts: a mean of zero would otherwise read as very accurate
    // playing.
    const TimingSummary s = TimingSummary::Of({});
    EXPECT_EQ(s.Count, 0);
    EXPECT_EQ(s.MeanText(), "");
    EXPECT_EQ(s.SpreadText(), "");
    EXPECT_EQ(s.TendencyText(), "");
}

TEST(TimingSummary, TheHistogramTravelsAsText)
{
    // The beats land at -35, -10, 15 and 40 ms, filling bins 11, 14, 16 and 19 with three strokes
    // each.
    const TimingSummary s = TimingSummary::Of(Strokes4By4(3, [](int beat, int) { return beat * 25 - 60; }));
    std::array<int32_t, TimingSummary::kBins> back{};
    ASSERT_TRUE(TimingSummary::ParseHistogram(s.HistogramText(), back));
    EXPECT_EQ(back, s.Histogram);
    // The refused texts cover no value, too few, one too many, trailing junk, a negative count and
    // separators without numbers.
    for (const std::string& bad :
         std::vector<std::string>{"", "1,2,3", s.HistogramText() + ",1", s.HistogramText() + "x",
                                  "-1" + s.HistogramText().substr(1), std::string(59, ',')}) {
        // The 7 is a marker: a failed parse must leave the caller's array as it was.
        std::array<int32_t, TimingSummary::kBins> untouched{};
        untouched[0] = 7;
        EXPECT_FALSE(TimingSummary::ParseHistogram(bad, untouched)) << bad;
        EXPECT_EQ(untouched[0], 7);
    }
}

} // namespace
} // namespace rp
