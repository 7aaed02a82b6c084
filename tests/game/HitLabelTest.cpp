/*
 * Checks the tier text and the early or late text shown for a hit. Each offset is first judged by
 * a manager with its default windows, and the resulting level goes into the label together with
 * the same offset and windows.
 */
#include "game/HitLabel.h"

#include "game/AlienGameManager.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(HitLabelTest, TierAndEarlyLateAtAndAroundEachWindow)
{
    // The scene's windows: 50, 100, 150 ms; the level comes from the manager's own judge.
    AlienGameManager judge;
    struct Row {
        float delta;
        const char* tier;
        const char* offset;
    };
    // A negative offset reads as early, a positive one as late, and a Perfect hit shows no offset
    // at all.
    const Row table[] = {
        {0.0f, "完美", ""},
        {-0.049f, "完美", ""},
        {0.0499f, "完美", ""},
        {-0.050f, "很好", "早 50 ms"},
        {0.050f, "很好", "晚 50 ms"},
        {0.062f, "很好", "晚 62 ms"},
        {-0.0996f, "很好", "早 99 ms"}, // rounds to 100 but stays inside its tier
        {-0.100f, "一般", "早 100 ms"},
        {0.100f, "一般", "晚 100 ms"},
        {0.149f, "一般", "晚 149 ms"},
        {-0.150f, "一般", "早 150 ms"},
        {0.150f, "一般", "晚 150 ms"},
    };
    for (const Row& row : table) {
        const HitLevel level = judge.Judge(row.delta);
        const HitLabel label = HitLabel::For(level, row.delta, judge.PerfectMs, judge.GoodMs, judge.NormalMs);
        EXPECT_EQ(label.Tier, row.tier) << row.delta;
        EXPECT_EQ(label.Offset, row.offset) << row.delta;
    }
    EXPECT_EQ(judge.Judge(0.151f), HitLevel::Null);
    // The loop has no Null row, so the missed tier is checked here, both from a level and from
    // Missed.
    EXPECT_EQ(HitLabel::For(HitLevel::Null, 0.2f, 50, 100, 150).Tier, "错过");
    EXPECT_EQ(HitLabel::Missed().Tier, "错过");
    EXPECT_TRUE(HitLabel::Missed().Offset.empty());
}

} // namespace
} // namespace rp
