#pragma once

#include "engine/Math.h"

namespace rp {

// The geometry of a page-turning book, in the book's own coordinates: the origin is the middle of
// the spread, y up. The dragged corner follows the finger within the page's reach, and the fold
// is the line that maps the book corner onto the dragged corner.
struct BookModel {
    float PageWidth = 0;             // half the book's width
    float PageDiagonal = 0;          // of one page
    Vector2 BottomCenter, TopCenter; // ends of the spine
    Vector2 CurrentPageCorner;       // where the dragged corner is now
    Vector2 RightCorner, LeftCorner; // bottom outer corners
    Vector2 ClickPoint;              // the finger, or the gliding point
    float ClippingPivotY = 0;        // PageWidth / the clipping mask's height

    // The model of a book of width x height.
    static BookModel Make(float width, float height);

    // The clipping mask's size: (PageDiagonal, PageDiagonal + PageWidth).
    Vector2 ClippingMaskSize() const { return {PageDiagonal, PageDiagonal + PageWidth}; }

    // Where the corner can be for a finger at `point`: a point at PageWidth or farther from the
    // bottom of the spine is pulled onto that circle, then one farther than PageDiagonal from the
    // top of the spine onto that one.
    Vector2 CulculateDraggingCorner(Vector2 point) const;

    struct Fold {
        float Angle = 0;  // degrees: atan of the slope from the middle of corner-to-book-corner to Crossing
        Vector2 Crossing; // where the fold line meets the bottom edge, kept on the book corner's side of the spine
    };
    // The fold that brings `bookCorner` (RightCorner or LeftCorner) onto `corner`.
    Fold CulculateFoldAngle(Vector2 corner, Vector2 bookCorner) const;

    // The clipping mask's turn for a fold angle: a - 90 for a > 0, else a + 90.
    static float MaskAngle(float foldAngle) { return foldAngle > 0 ? foldAngle - 90.f : foldAngle + 90.f; }
    // Direction (degrees) from a to b.
    static float Direction(Vector2 a, Vector2 b);
};

} // namespace rp
