// Clipping a polygon by a convex one, the way a turned mask cuts a page: areas and corners as a
// table, with either winding.

#include "engine/render/PolygonClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rp {
namespace {

std::vector<Vector2> Square(float x, float y, float size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

std::vector<Vector2> Reversed(std::vector<Vector2> p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

// A square of side `size` around the origin, turned by `degrees`.
std::vector<Vector2> Turned(float size, float degrees)
{
    const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r), h = size / 2;
    std::vector<Vector2> out;
    for (Vector2 p : {Vector2{-h, -h}, Vector2{h, -h}, Vector2{h, h}, Vector2{-h, h}})
        out.push_back({p.x * c - p.y * s, p.x * s + p.y * c});
    return out;
}

TEST(PolygonClip, AreasOfCutShapes)
{
    struct Case {
        const char* Name;
        std::vector<Vector2> Subject, Clip;
        float Area;
    };
    const Case cases[] = {
        {"inside", Square(1, 1, 2), Square(0, 0, 4), 4},
        {"overlapping a quarter", Square(0, 0, 2), Square(1, 1, 2), 1},
        {"apart", Square(0, 0, 1), Square(5, 5, 1), 0},
        {"touching an edge", Square(0, 0, 1), Square(1, 0, 1), 0},
        {"clip wound the other way", Square(0, 0, 2), Reversed(Square(1, 1, 2)), 1},
        {"subject wound the other way", Reversed(Square(0, 0, 2)), Square(1, 1, 2), 1},
        // A square and the same square turned 45 degrees share a regular octagon.
        {"turned mask", Turned(2, 0), Turned(2, 45), 8 * (std::sqrt(2.f) - 1)},
        // A fold's shadow sharing an edge with its turned mask, in output units.
        {"shared turned edge",
         {{-79.8863f, 687.058f}, {185.8f, 1166.4f}, {666.375f, 900.275f}, {399.4f, 421.4f}},
         {{-139.475f, 579.798f}, {286.338f, 1346.26f}, {766.078f, 1079.74f}, {340.265f, 313.276f}},
         300606.4f},
        {"half-plane by a big turned rectangle", Square(-1, -1, 2), {{0, -10}, {10, -10}, {10, 10}, {0, 10}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto cut = ClipToConvex(c.Subject, c.Clip);
        const float area = std::fabs(SignedArea2(cut)) / 2;
        EXPECT_NEAR(area, c.Area, 1e-3 + c.Area * 1e-5);
        if (c.Area == 0) EXPECT_TRUE(cut.empty());
    }
}

TEST(PolygonClip, TheCutLiesInsideBoth)
{
    const auto mask = Turned(3, 30);
    const auto cut = ClipToConvex(Square(-1, -1, 2), mask);
    ASSERT_GE(cut.size(), 3u);
    for (Vector2 p : cut) {
        EXPECT_LE(std::fabs(p.x), 1.0001f);
        EXPECT_LE(std::fabs(p.y), 1.0001f);
        // Inside the turned square: its own frame has |x|, |y| <= 1.5.
        const float r = -30 * 3.14159265f / 180.f;
        const float x = p.x * std::cos(r) - p.y * std::sin(r), y = p.x * std::sin(r) + p.y * std::cos(r);
        EXPECT_LE(std::fabs(x), 1.5001f);
        EXPECT_LE(std::fabs(y), 1.5001f);
    }
}

TEST(PolygonClip, DegenerateInputGivesNothing)
{
    EXPECT_TRUE(ClipToConvex({}, Square(0, 0, 1)).empty());
    EXPECT_TRUE(ClipToConvex(Square(0, 0, 1), {{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(ClipToConvex({{0, 0}, {1, 0}, {2, 0}}, Square(0, 0, 4)).empty());
}

} // namespace
} // namespace rp
