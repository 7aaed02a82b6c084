/*
 * Checks when the player is asked to calibrate latency. Each run's mean is pushed onto a short
 * list of the latest five, and an offer is made only when the list is full and all its means lie
 * more than 25 ms off on the same side. The list can also be turned into text and back.
 */
#include "score/LatencyHint.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(LatencyHint, OffersOnlyAfterFiveRunsBeyondTwentyFiveMillisecondsOnOneSide)
{
    struct Case {
        std::vector<double> Means;
        const char* Offer; // null: none
    } cases[] = {
        {{30, 30, 30, 30}, nullptr},
        {{30, 30, 30, 30, 30}, "好像一直偏晚，要校准延迟吗？"},
        {{-40, -26, -30, -99, -25.5}, "好像一直偏早，要校准延迟吗？"},
        {{30, 30, 25, 30, 30}, nullptr},                             // 25 is not beyond
        {{30, 30, -30, 30, 30}, nullptr},                            // not one side
        {{-30, 30, 30, 30, 30, 30}, "好像一直偏晚，要校准延迟吗？"}, // only the last five count
    };
    for (const Case& c : cases) {
        std::vector<double> recent;
        // Push returns the new list, so the result is assigned back. Positive means lead to the
        // offer for being late, negative ones to the offer for being early.
        for (double m : c.Means) recent = LatencyHint::Push(recent, m);
        EXPECT_LE(recent.size(), LatencyHint::kRuns);
        const auto offer = LatencyHint::Offer(recent);
        if (c.Offer)
            EXPECT_EQ(offer, std::optional<std::string>(c.Offer)) << ::testing::PrintToString(c.Means);
        else
            EXPECT_EQ(offer, std::nullopt) << ::testing::PrintToString(c.Means);
    }
}

TEST(LatencyHint, TheRecentMeansSurviveThePreferencesAndJunkIsDropped)
{
    const std::vector<double> means{12.5, -3, 40};
    EXPECT_EQ(LatencyHint::Decode(LatencyHint::Encode(means)), means);
    EXPECT_EQ(LatencyHint::Decode(""), std::vector<double>{});
    // Fields that are empty, not numeric or not finite are dropped singly; the others keep their
    // order.
    EXPECT_EQ(LatencyHint::Decode("1,x,,nan,2,inf"), (std::vector<double>{1, 2}));
    EXPECT_EQ(LatencyHint::Decode("1,2,3,4,5,6,7").size(), LatencyHint::kRuns);
    EXPECT_EQ(LatencyHint::Push({}, std::nan("")), std::vector<double>{});
}

} // namespace
} // namespace rp
