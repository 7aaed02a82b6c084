// Strokes against the trainer's clicks: the nearest click on the grid from the last one heard.

#include "practice/ClickTiming.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(ClickTiming, AStrokeMeetsTheNearestClickAndItsBeat)
{
    // 120 clicks a minute in 4/4; beat 1 heard at 10 s.
    struct Case {
        double At;
        bool Timed;
        float OffsetMs;
        int32_t Beat;
    };
    const Case cases[] = {
        {10.030, true, 30, 1},  {9.980, true, -20, 1}, // played before the click, heard after it
        {10.470, true, -30, 2},                        // early for a click still to come
        {11.520, true, 20, 4},                         // three clicks on
        {12.010, true, 10, 1},                         // the next bar
        {9.520, true, 20, 4},                          // the bar before
        {10.149, true, 149, 1},                        // just inside the farthest
        {10.160, false, 0, 0},                         // between clicks: the figure's, not a timing
        {10.250, false, 0, 0},
    };
    ClickTiming timing;
    timing.SetTempo(120, 4);
    EXPECT_FALSE(timing.Place(10.0).has_value()) << "no click heard yet";
    timing.Click(10.0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.At);
        const auto placed = timing.Place(c.At);
        ASSERT_EQ(placed.has_value(), c.Timed);
        if (!placed) continue;
        EXPECT_NEAR(placed->OffsetMs, c.OffsetMs, 0.01);
        EXPECT_EQ(placed->Beat, c.Beat);
        EXPECT_EQ(placed->Subdivision, 0);
    }
}

TEST(ClickTiming, KeptStrokesMakeTheSummaryAndAResetForgetsThem)
{
    ClickTiming timing;
    timing.SetTempo(60, 3);
    timing.Click(5.0, 3);
    EXPECT_TRUE(timing.Stroke(5.030));
    EXPECT_TRUE(timing.Stroke(6.030));
    EXPECT_FALSE(timing.Stroke(6.5));
    ASSERT_EQ(timing.Timings().size(), 2u);
    EXPECT_EQ(timing.Timings()[1].Beat, 1) << "after beat 3 of 3/4 comes beat 1";
    const TimingSummary summary = TimingSummary::Of(timing.Timings());
    EXPECT_EQ(summary.MeanText(), "平均晚 30 毫秒");
    timing.Reset();
    EXPECT_TRUE(timing.Timings().empty());
    EXPECT_FALSE(timing.Place(7.0).has_value());
    timing.SetTempo(0, 4);
    timing.Click(8.0, 1);
    EXPECT_FALSE(timing.Place(8.0).has_value()) << "no tempo, no grid";
}

} // namespace
} // namespace rp
