#pragma once

#include "engine/Math.h"

namespace rp {

// An axis-aligned rectangle: (X, Y) is its lower-left corner, y grows upwards.
struct Rect {
    float X = 0, Y = 0, Width = 0, Height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}

    constexpr float XMax() const { return X + Width; }
    constexpr float YMax() const { return Y + Height; }
    constexpr Vector2 Min() const { return {X, Y}; }
    constexpr Vector2 Max() const { return {X + Width, Y + Height}; }
    constexpr Vector2 Size() const { return {Width, Height}; }
    constexpr Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= X && p.x < X + Width && p.y >= Y && p.y < Y + Height; }
    constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
    static constexpr Rect FromMinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    // The overlap; empty (zero size) when there is none.
    static Rect Intersect(const Rect& a, const Rect& b);
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = (A*x + C*y + Tx, B*x + D*y + Ty).
struct Matrix2D {
    float A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;

    static Matrix2D Identity() { return {}; }
    static Matrix2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Matrix2D Scaling(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Matrix2D Rotation(float degrees);

    Vector2 Apply(Vector2 p) const { return {A * p.x + C * p.y + Tx, B * p.x + D * p.y + Ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {A * v.x + C * v.y, B * v.x + D * v.y}; }
    // this * o: o applied first.
    Matrix2D operator*(const Matrix2D& o) const;
    // Identity when the transform is singular (scale zero), so callers never divide by zero.
    Matrix2D Inverse(bool* invertible = nullptr) const;
    // True when it maps axis-aligned rectangles onto axis-aligned rectangles (no rotation/shear).
    bool IsAxisAligned() const { return std::fabs(B) < 1e-6f && std::fabs(C) < 1e-6f; }
    // Rotation angle in degrees (counter-clockwise, y up).
    float RotationDegrees() const;
};

// Placement of a node inside its parent's rectangle, in the usual anchor/pivot form:
//  - the anchors pick a region of the parent rectangle (fractions, (0,0) = lower left);
//  - the node's size is that region's size plus sizeDelta;
//  - its pivot (a fraction of its own rectangle) sits at the anchor reference point plus
//    anchoredPosition, where the reference point is the pivot-weighted point of the anchor region;
//  - localPosition is an extra offset on top of that (what show/hide tweens move, so the layout's
//    anchoredPosition stays untouched); localScale and localRotation (z, degrees) turn around the pivot.
// Coordinates are in the parent's units with y up.
struct RectTransform {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector3 localPosition{0, 0, 0};
    Vector3 localScale{1, 1, 1};
    Vector3 localRotation{0, 0, 0}; // Euler angles in degrees; only z turns a UI element

    bool operator==(const RectTransform&) const = default;

    // Own size inside a parent of the given size.
    Vector2 SizeIn(Vector2 parentSize) const;
    // The node's rectangle in its own space: the pivot is at (0,0).
    Rect LocalRectIn(Vector2 parentSize) const;
    // Where the pivot lands in the parent's space, given the parent's own (pivot-relative) rect.
    Vector2 PivotPositionIn(const Rect& parentRect) const;
    // Maps this node's space into its parent's space.
    Matrix2D LocalToParent(const Rect& parentRect) const;

    // Stretches over the whole parent with no insets.
    void Stretch();
    // Keeps the current rectangle but moves the anchors (used by layouts that place children).
    // Sets the size so that SizeIn(parentSize) == size.
    void SetSizeIn(Vector2 parentSize, Vector2 size);
    // Sets anchoredPosition so the rectangle's lower-left corner lands at `corner` of the parent rect
    // (parent-pivot-relative coordinates), keeping the size; localPosition stays an offset on top.
    void SetCornerIn(const Rect& parentRect, Vector2 corner);
};

} // namespace rp
