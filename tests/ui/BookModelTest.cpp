// The book's fold geometry as tables: finger positions to dragged corners, dragged corners to fold
// lines, for a book of 656 x 440 (pages of 328, a page diagonal of about 548.8).

#include "ui/widgets/book/BookModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rp {
namespace {

const BookModel kBook = BookModel::Make(656, 440);

float Distance(Vector2 a, Vector2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(BookModel, ItsPointsComeFromTheSize)
{
    EXPECT_FLOAT_EQ(kBook.PageWidth, 328);
    EXPECT_NEAR(kBook.PageDiagonal, std::sqrt(328.f * 328.f + 440.f * 440.f), 1e-3);
    EXPECT_EQ(kBook.BottomCenter, (Vector2{0, -220}));
    EXPECT_EQ(kBook.TopCenter, (Vector2{0, 220}));
    EXPECT_EQ(kBook.RightCorner, (Vector2{328, -220}));
    EXPECT_EQ(kBook.LeftCorner, (Vector2{-328, -220}));
    EXPECT_NEAR(kBook.ClippingMaskSize().y, kBook.PageDiagonal + 328, 1e-3);
    EXPECT_NEAR(kBook.ClippingPivotY, 328 / (kBook.PageDiagonal + 328), 1e-6);
}

TEST(BookModel, TheDraggedCornerStaysWithinThePagesReach)
{
    struct Case {
        Vector2 Finger;
        Vector2 Corner;
    };
    const Case cases[] = {
        {{100, -100}, {100, -100}},          // within reach: the finger itself
        {{1000, -220}, {328, -220}},         // far right along the bottom: the corner's own place
        {{-1000, -220}, {-328, -220}},       // far left: the other corner
        {{0, 2000}, {0, 108}},               // straight above: PageWidth over the spine's foot
        {{0, -1000}, {0, 220 - 548.80225f}}, // straight below: then within the diagonal of the top
        {{400, 400}, {177.8176f, 55.6173f}}, // (400, 620) from the foot: pulled along that line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Finger.x << "," << c.Finger.y);
        const Vector2 got = kBook.CulculateDraggingCorner(c.Finger);
        EXPECT_NEAR(got.x, c.Corner.x, 0.01);
        EXPECT_NEAR(got.y, c.Corner.y, 0.01);
    }
}

TEST(BookModel, FarAboveTheBookTheCornerKeepsBothReaches)
{
    for (float x = -3000; x <= 3000; x += 250)
        for (float y : {500.f, 1500.f, 5000.f}) {
            const Vector2 corner = kBook.CulculateDraggingCorner({x, y});
            EXPECT_LE(Distance(corner, kBook.BottomCenter), kBook.PageWidth + 0.01f) << x << "," << y;
            EXPECT_LE(Distance(corner, kBook.TopCenter), kBook.PageDiagonal + 0.01f) << x << "," << y;
        }
}

TEST(BookModel, TheFoldBisectsCornerAndBookCornerAndNeverCrossesTheSpine)
{
    struct Case {
        Vector2 Corner;
        Vector2 BookCorner;
        float CrossingX;
        float Angle;
    };
    const Case cases[] = {
        {{228, -120}, kBook.RightCorner, 228, 45},     // a corner lifted up and in by 100
        {{-328, -220}, kBook.RightCorner, 0, 90},      // laid flat on the left page: the spine, upright
        {{-300, 100}, kBook.RightCorner, 0, 85.0036f}, // would cross left of the spine: held at it
        {{-228, -120}, kBook.LeftCorner, -228, -45},   // the left corner, mirrored
        {{300, 100}, kBook.LeftCorner, 0, -85.0036f},  // would cross right of the spine: held at it
        {{328, -220}, kBook.RightCorner, 328, 90},     // not lifted yet: no 0/0, an upright line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Corner.x << "," << c.Corner.y);
        const BookModel::Fold fold = kBook.CulculateFoldAngle(c.Corner, c.BookCorner);
        EXPECT_NEAR(fold.Crossing.x, c.CrossingX, 0.01);
        EXPECT_FLOAT_EQ(fold.Crossing.y, -220);
        EXPECT_NEAR(fold.Angle, c.Angle, 0.01);
        EXPECT_TRUE(std::isfinite(fold.Angle));
    }
}

TEST(BookModel, AFreeFoldCrossingIsAsFarFromBothCorners)
{
    // Without the spine holding it, the crossing lies on the perpendicular bisector.
    for (Vector2 c : {Vector2{228, -120}, Vector2{300, 0}, Vector2{200, -200}, Vector2{100, 50}}) {
        const BookModel::Fold fold = kBook.CulculateFoldAngle(c, kBook.RightCorner);
        if (fold.Crossing.x > 0.5f)
            EXPECT_NEAR(Distance(fold.Crossing, c), Distance(fold.Crossing, kBook.RightCorner), 0.05)
                << c.x << "," << c.y;
    }
}

TEST(BookModel, TheMaskStandsAlongTheFold)
{
    struct Case {
        float Fold;
        float Mask;
    };
    for (const Case& c : {Case{45, -45}, Case{90, 0}, Case{-45, 45}, Case{0, 90}, Case{-90, 0}}) {
        EXPECT_FLOAT_EQ(BookModel::MaskAngle(c.Fold), c.Mask) << c.Fold;
    }
    EXPECT_NEAR(BookModel::Direction({0, 0}, {1, 1}), 45, 1e-4);
    EXPECT_NEAR(BookModel::Direction({0, 0}, {-1, 0}), 180, 1e-4);
}

} // namespace
} // namespace rp
