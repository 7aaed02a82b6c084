/*
 * Turns anchors, pivot and offsets into sizes, pivot positions and matrices, and solves the same
 * equations backwards when a layout asks for a given size or corner. All results depend on the
 * parent rectangle passed in, and nothing is cached.
 */
#include "engine/RectTransform.h"

#include <algorithm>

namespace rp {

Rect Rect::Intersect(const Rect& a, const Rect& b)
{
    float x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Touching edges count as no overlap. Spans 0..10 and 20..30 give x0 = 20 and x1 = 10, which
    // would otherwise become a width of -10.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Matrix2D Matrix2D::Rotation(float degrees)
{
    float r = degrees * 3.14159265358979f / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

Matrix2D Matrix2D::operator*(const Matrix2D& o) const
{
    return {A * o.A + C * o.B, B * o.A + D * o.B,        A * o.C + C * o.D,
            B * o.C + D * o.D, A * o.Tx + C * o.Ty + Tx, B * o.Tx + D * o.Ty + Ty};
}

Matrix2D Matrix2D::Inverse(bool* invertible) const
{
    float det = A * D - B * C;
    if (std::fabs(det) < 1e-12f) {
        if (invertible) *invertible = false;
        return {};
    }
    if (invertible) *invertible = true;
    float id = 1.f / det;
    Matrix2D m{D * id, -B * id, -C * id, A * id, 0, 0};
    // The inverse must undo the translation after its own linear part has been applied. With scale
    // 2 and Tx 10, A becomes 0.5 and Tx -5, so 16 maps back to 3.
    m.Tx = -(m.A * Tx + m.C * Ty);
    m.Ty = -(m.B * Tx + m.D * Ty);
    return m;
}

float Matrix2D::RotationDegrees() const
{
    // (A, B) is the image of the x axis, so a positive uniform scale cancels out of the angle.
    return std::atan2(B, A) * 180.f / 3.14159265358979f;
}

Vector2 RectTransform::SizeIn(Vector2 parentSize) const
{
    // With anchors 0 to 1, a parent width of 200 and sizeDelta -20, the width is 180.
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

Rect RectTransform::LocalRectIn(Vector2 parentSize) const
{
    Vector2 s = SizeIn(parentSize);
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::PivotPositionIn(const Rect& parentRect) const
{
    Vector2 amin{parentRect.X + anchorMin.x * parentRect.Width, parentRect.Y + anchorMin.y * parentRect.Height};
    Vector2 amax{parentRect.X + anchorMax.x * parentRect.Width, parentRect.Y + anchorMax.y * parentRect.Height};
    // For a parent spanning -100..100 and anchors 0.25 to 0.75, the region is -50..50; pivot 0
    // refers to -50, pivot 1 to 50.
    Vector2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    return ref + anchoredPosition + localPosition.XY();
}

Matrix2D RectTransform::LocalToParent(const Rect& parentRect) const
{
    // Points are scaled first, then rotated, then moved, so scale and rotation both act around the
    // pivot at the origin.
    Matrix2D m = Matrix2D::Translation(PivotPositionIn(parentRect));
    if (localRotation.z != 0) m = m * Matrix2D::Rotation(localRotation.z);
    if (localScale.x != 1 || localScale.y != 1) m = m * Matrix2D::Scaling({localScale.x, localScale.y});
    return m;
}

void RectTransform::Stretch()
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::SetSizeIn(Vector2 parentSize, Vector2 size)
{
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parentSize.x,
                 size.y - (anchorMax.y - anchorMin.y) * parentSize.y};
}

void RectTransform::SetCornerIn(const Rect& parentRect, Vector2 corner)
{
    Vector2 size = SizeIn(parentRect.Size());
    // Size 40 with pivot 0.5 and corner -100 wants the pivot at -80; with the reference point at
    // 0, anchoredPosition becomes -80.
    Vector2 wantPivot{corner.x + pivot.x * size.x, corner.y + pivot.y * size.y};
    Vector2 amin{parentRect.X + anchorMin.x * parentRect.Width, parentRect.Y + anchorMin.y * parentRect.Height};
    Vector2 amax{parentRect.X + anchorMax.x * parentRect.Width, parentRect.Y + anchorMax.y * parentRect.Height};
    Vector2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    anchoredPosition = wantPivot - ref;
}

} // namespace rp
