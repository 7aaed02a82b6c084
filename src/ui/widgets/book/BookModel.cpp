/*
 * Computes where the dragged corner may go and which fold follows from it. Make derives the
 * lengths and corners from the book's size; for a pointer position, CulculateDraggingCorner then
 * limits the corner and CulculateFoldAngle turns it into a crossing point and an angle. These two
 * leave the model unchanged, so the caller stores the results it needs.
 */
#include "ui/widgets/book/BookModel.h"

#include <cmath>

namespace rp {

namespace {

constexpr float kDegrees = 57.29578f;

float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

BookModel BookModel::Make(float width, float height)
{
    BookModel m;
    m.PageWidth = width / 2;
    m.PageDiagonal = std::sqrt(m.PageWidth * m.PageWidth + height * height);
    m.BottomCenter = {0, -height / 2};
    m.TopCenter = {0, height / 2};
    m.RightCorner = {width / 2, -height / 2};
    m.LeftCorner = {-width / 2, -height / 2};
    m.CurrentPageCorner = m.RightCorner;
    m.ClickPoint = m.RightCorner;
    const float maskHeight = m.PageDiagonal + m.PageWidth;
    m.ClippingPivotY = maskHeight > 0 ? m.PageWidth / maskHeight : 0;
    return m;
}

Vector2 BookModel::CulculateDraggingCorner(Vector2 point) const
{
    Vector2 p = point;
    Vector2 fromBottom{p.x - BottomCenter.x, p.y - BottomCenter.y};
    const float bottom = Length(fromBottom);
    if (bottom >= PageWidth && bottom > 0)
        p = {BottomCenter.x + fromBottom.x / bottom * PageWidth, BottomCenter.y + fromBottom.y / bottom * PageWidth};
    Vector2 fromTop{p.x - TopCenter.x, p.y - TopCenter.y};
    const float top = Length(fromTop);
    if (top > PageDiagonal && top > 0)
        p = {TopCenter.x + fromTop.x / top * PageDiagonal, TopCenter.y + fromTop.y / top * PageDiagonal};
    return p;
}

BookModel::Fold BookModel::CulculateFoldAngle(Vector2 corner, Vector2 bookCorner) const
{
    const Vector2 m{(corner.x + bookCorner.x) / 2, (corner.y + bookCorner.y) / 2};
    const Vector2 v{bookCorner.x - m.x, bookCorner.y - m.y};
    // Cuts the perpendicular bisector of corner and bookCorner with the bottom edge. In a 200 x
    // 100 book with the corner at (60, -10) and the book corner at (100, -50), m is (80, -30), v
    // is (20, -20) and x is 80 - 20 = 60; d is then (-20, -20) and the angle 45.
    float x = m.x - v.y * std::tan(std::atan2(v.y, v.x));
    // The fold never crosses the spine: the sheet stays on its own side.
    const bool right = bookCorner.x > BottomCenter.x;
    // Has to come before the two clamps: a NaN compares false and would pass through both.
    if (!std::isfinite(x)) x = BottomCenter.x;
    if (right && x < BottomCenter.x) x = BottomCenter.x;
    if (!right && x > BottomCenter.x) x = BottomCenter.x;
    Fold fold;
    fold.Crossing = {x, BottomCenter.y};
    const Vector2 d{fold.Crossing.x - m.x, fold.Crossing.y - m.y};
    // With the corner at the book corner there is no fold yet: an upright line, not a 0/0.
    if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f)
        fold.Angle = 90.f;
    else if (std::fabs(d.x) < 1e-6f)
        fold.Angle = d.y > 0 ? 90.f : -90.f;
    else
        fold.Angle = std::atan(d.y / d.x) * kDegrees;
    return fold;
}

float BookModel::Direction(Vector2 a, Vector2 b)
{
    return std::atan2(b.y - a.y, b.x - a.x) * kDegrees;
}

} // namespace rp
