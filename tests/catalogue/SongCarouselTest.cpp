// The song carousel's geometry: the content positions that centre each card, the snap to the
// nearest card from where a drag ends, and the glide towards it.

#include "catalogue/SongCarousel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rp {
namespace {

TEST(SongCarousel, PositionsCentreEachCardInTheViewport)
{
    struct Case {
        float Viewport, Spacing;
        std::vector<float> Widths, Expected;
    };
    const Case cases[] = {
        {720, 20, {300, 300, 300}, {210, -110, -430}},
        {720, 0, {200, 400}, {260, -40}},
        {600, 16, {300}, {150}},
        {720, 20, {}, {}},
    };
    for (const Case& c : cases) {
        const auto p = SongCarousel::Positions(c.Viewport, c.Spacing, c.Widths);
        ASSERT_EQ(p.size(), c.Expected.size());
        for (size_t i = 0; i < p.size(); ++i) EXPECT_FLOAT_EQ(p[i], c.Expected[i]) << "card " << i;
    }
}

TEST(SongCarousel, ADragEndsOnTheNearestCard)
{
    const std::vector<float> positions = SongCarousel::Positions(720, 20, {300, 300, 300}); // 210, -110, -430
    struct Case {
        float EndX;
        size_t Index;
        float Position;
    };
    const Case cases[] = {
        {-200, 1, -110},  // 90 from the second card, 230 from the third
        {-300, 2, -430},  // past half-way
        {-270, 1, -110},  // exactly half-way: the first of the two
        {500, 0, 210},    // dragged beyond the first card
        {-5000, 2, -430}, // far beyond the last
        {210, 0, 210},
    };
    for (const Case& c : cases) {
        const auto closest = SongCarousel::FindClosest(positions, c.EndX);
        EXPECT_EQ(closest.Index, c.Index) << c.EndX;
        EXPECT_FLOAT_EQ(closest.Position, c.Position) << c.EndX;
    }
    const auto none = SongCarousel::FindClosest({}, 123);
    EXPECT_EQ(none.Index, 0u);
    EXPECT_EQ(none.Position, 0);
}

TEST(SongCarousel, TheGlideClosesTheGapByItsSpeedTimesTheFrameAndNeverOvershoots)
{
    // 40 per second over a frame of 1/80 s closes half the gap.
    EXPECT_FLOAT_EQ(SongCarousel::Glide(0, 100, 40, 1.f / 80), 50);
    // A long frame lands on the target instead of passing it.
    EXPECT_FLOAT_EQ(SongCarousel::Glide(0, 100, 40, 1.0f), 100);
    float x = -200;
    for (int i = 0; i < 120; ++i) x = SongCarousel::Glide(x, -110, 40, 1.f / 60);
    EXPECT_NEAR(x, -110, 0.01);
}

} // namespace
} // namespace rp
