#pragma once

#include <array>
#include <optional>

#include "engine/Node.h"
#include "engine/RectTransform.h"

namespace rp {

class Canvas;

// Where a UI node is: its rectangle in its own space (pivot at the origin) and the transform from
// there to world space, which is output pixels with the origin at the lower-left and y up.
struct NodeGeometry {
    Matrix2D ToWorld;
    Rect LocalRect;

    std::array<Vector2, 4> WorldCorners() const; // lower-left, upper-left, upper-right, lower-right
    Rect WorldBounds() const;
    bool ContainsWorld(Vector2 p) const;
    Vector2 WorldToLocal(Vector2 p) const { return ToWorld.Inverse().Apply(p); }
    // Output pixels per canvas unit along x (the scale of the transform).
    float Scale() const;
};

namespace UIGeometry {
// The geometry of any node: a root canvas spans the output; other nodes follow their rect inside
// their parent's. Nodes outside a canvas are placed in a 0x0 parent at the origin.
NodeGeometry Of(const Node* node);
// A child's geometry from its parent's, for top-down walks.
NodeGeometry Child(const NodeGeometry& parent, const Node* child);
// The nearest canvas at or above the node.
Canvas* CanvasOf(const Node* node);
// The clip rectangle (world) from RectMasks above the node, excluding the node's own mask.
std::optional<Rect> InheritedClip(const Node* node);
// Output pixels (origin top-left, y down) to world and back.
Vector2 ScreenToWorld(Vector2 screen, float outputHeight);
Vector2 WorldToScreen(Vector2 world, float outputHeight);
} // namespace UIGeometry

} // namespace rp
