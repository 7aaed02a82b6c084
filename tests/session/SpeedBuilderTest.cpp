#include "session/SpeedBuilder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace rp::test {
namespace {

SpeedBuilder Builder(int32_t start, int32_t step, int32_t bars, int32_t target)
{
    SpeedBuilder b;
    b.On = true;
    b.StartBpm = start;
    b.Step = step;
    b.EveryBars = bars;
    b.TargetBpm = target;
    return b;
}

struct BuilderCase {
    SpeedBuilder Settings;
    std::vector<int32_t> Bars; // the tempo of bars 0, 1, 2, …
    int64_t FirstAtTarget;
};

TEST(SpeedBuilderTest, TheTempoOfEachBar)
{
    const BuilderCase cases[] = {
        // 60 for two bars, then 5 faster every two bars, held at 80.
        {Builder(60, 5, 2, 80), {60, 60, 65, 65, 70, 70, 75, 75, 80, 80, 80, 80}, 8},
        // A step that overshoots the target lands on it.
        {Builder(60, 15, 1, 80), {60, 75, 80, 80}, 2},
        // Downwards to a slower target.
        {Builder(100, 10, 3, 80), {100, 100, 100, 90, 90, 90, 80, 80}, 6},
        // Start at the target: nothing moves.
        {Builder(90, 5, 4, 90), {90, 90, 90, 90, 90}, 0},
        // Out of range: tempos within 40..200, a step of at least 1 and at least one bar.
        {Builder(20, 0, 0, 300), {40, 41, 42}, 160},
        {Builder(190, 50, 1, 250), {190, 200, 200}, 1},
    };
    for (const BuilderCase& c : cases) {
        for (size_t bar = 0; bar < c.Bars.size(); ++bar)
            EXPECT_EQ(c.Settings.TempoAtBar(int64_t(bar)), c.Bars[bar])
                << c.Settings.StartBpm << " by " << c.Settings.Step << " every " << c.Settings.EveryBars << " to "
                << c.Settings.TargetBpm << ", bar " << bar;
        EXPECT_EQ(c.Settings.FirstBarAtTarget(), c.FirstAtTarget) << c.Settings.StartBpm;
        EXPECT_EQ(c.Settings.TempoAtBar(c.FirstAtTarget), c.Settings.Clamped().TargetBpm);
    }
}

TEST(SpeedBuilderTest, BarsBeforeTheFirstAndFarOnStayInRange)
{
    const SpeedBuilder b = Builder(60, 5, 2, 80);
    EXPECT_EQ(b.TempoAtBar(-3), 60);
    EXPECT_EQ(b.TempoAtBar(std::numeric_limits<int64_t>::max()), 80);
}

} // namespace
} // namespace rp::test
