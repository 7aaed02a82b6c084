#include "score/StaffGrid.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(StaffGridTest, TicksOnEveryBeatStrongerOnTheBarsFirst)
{
    struct Row {
        int numerator, denominator;
        float from, to;
        std::vector<float> xs;
        std::vector<int> barStarts; // bar number at each bar start, 0 elsewhere
    };
    const Row table[] = {
        {4, 4, 0, 1100, {0, 256, 512, 768, 1024}, {1, 0, 0, 0, 2}},
        {3, 4, 600, 1400, {768, 1024, 1280}, {2, 0, 0}},
        {6, 8, 0, 800, {0, 128, 256, 384, 512, 640, 768}, {1, 0, 0, 0, 0, 0, 2}},
        {2, 2, -500, 1100, {0, 512, 1024}, {1, 0, 2}},
        {4, 4, 1100, 1200, {}, {}}, // between two beats
        {4, 3, 0, 1000, {}, {}},    // an unsupported denominator draws no grid
        {4, 4, 0, 100000, {}, {}},  // clipped to the row (checked below)
    };
    for (const Row& row : table) {
        const auto marks = StaffGrid::Marks(row.from, row.to, 4096, 256, row.numerator, row.denominator);
        if (row.to == 100000) {
            ASSERT_EQ(marks.size(), 16u) << "beats 0..15 of a 4096-unit row";
            EXPECT_EQ(marks.back().Bar, 4);
            continue;
        }
        ASSERT_EQ(marks.size(), row.xs.size()) << row.numerator << "/" << row.denominator;
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_FLOAT_EQ(marks[i].X, row.xs[i]);
            EXPECT_EQ(marks[i].BarStart, row.barStarts[i] != 0) << i;
            if (marks[i].BarStart) EXPECT_EQ(marks[i].Bar, row.barStarts[i]);
        }
    }
    // The head offset moves every tick under the note heads.
    const auto shifted = StaffGrid::Marks(0, 600, 4096, 256, 4, 4, 18);
    ASSERT_EQ(shifted.size(), 3u);
    EXPECT_FLOAT_EQ(shifted[1].X, 274);
}

} // namespace
} // namespace rp
