// The trainer's arithmetic: the accuracy of the pad's totals and the practice time still to report.

#include "practice/MetronomeTotals.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(MetronomeAccuracy, RightOverAllStrokesWithTwoDecimals)
{
    struct Case {
        int32_t Late, Right, Early, Miss;
        float Percent;
        const char* Text;
    };
    const Case cases[] = {
        {2, 6, 1, 1, 60.f, "60.00%"},
        {1, 2, 0, 0, 66.666664f, "66.67%"},
        {0, 0, 0, 0, 0.f, "0%"},
        {0, 5, 0, 0, 100.f, "100.00%"},
        {3, 0, 0, 0, 0.f, "0.00%"},
        // Counters past 32767 read as negative; shown as they read.
        {-1, 3, 0, 0, 150.f, "150.00%"},
        // A sum of zero through negative totals has no quotient: nothing to count.
        {-1, 1, 0, 0, 0.f, "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Late << "," << c.Right << "," << c.Early << "," << c.Miss);
        const MetronomeAccuracy a = AccuracyOf(c.Late, c.Right, c.Early, c.Miss);
        EXPECT_FLOAT_EQ(a.Percent, c.Percent);
        EXPECT_EQ(a.Text, c.Text);
    }
}

TEST(PracticeTimeLedger, AnExerciseIsReportedOnceAndOnlyItsUnreportedTimeAfterwards)
{
    struct Step {
        float Elapsed;
        int32_t Reported;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
    };
    const Case cases[] = {
        {"sixty seconds exactly is not more than a minute", {{60.f, 0}}},
        {"sixty and a half report sixty", {{60.5f, 60}}},
        {"reported on leaving for the settings, nothing new on close", {{70.f, 70}, {70.f, 0}}},
        {"a short run after a report stays unreported", {{70.f, 70}, {100.f, 0}}},
        {"a long run after a report reports that run only", {{70.f, 70}, {135.5f, 65}}},
        {"too short at first, then long enough", {{30.f, 0}, {90.f, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PracticeTimeLedger ledger;
        for (const Step& s : c.Steps) EXPECT_EQ(ledger.Take(s.Elapsed), s.Reported) << "at " << s.Elapsed;
    }
    // A new exercise starts from nothing reported.
    PracticeTimeLedger ledger;
    EXPECT_EQ(ledger.Take(70.f), 70);
    ledger.Restart();
    EXPECT_EQ(ledger.Take(61.f), 61);
}

} // namespace
} // namespace rp
