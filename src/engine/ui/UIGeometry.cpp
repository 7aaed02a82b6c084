/*
 * Computes where UI nodes lie on the output by chaining rectangles and transforms from the root
 * canvas down. Of recurses upward and builds each level with Child; hit tests, bounds and clipping
 * then work on the resulting NodeGeometry.
 */
#include "engine/ui/UIGeometry.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"

namespace rp {

std::array<Vector2, 4> NodeGeometry::WorldCorners() const
{
    const Rect& r = LocalRect;
    return {ToWorld.Apply({r.X, r.Y}), ToWorld.Apply({r.X, r.YMax()}), ToWorld.Apply({r.XMax(), r.YMax()}),
            ToWorld.Apply({r.XMax(), r.Y})};
}

// Axis-aligned box around the four corners, so for a rotated node it is larger than the node
// itself.
Rect NodeGeometry::WorldBounds() const
{
    auto c = WorldCorners();
    Vector2 mn = c[0], mx = c[0];
    for (auto& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Rect::FromMinMax(mn, mx);
}

bool NodeGeometry::ContainsWorld(Vector2 p) const
{
    bool ok = false;
    Matrix2D inv = ToWorld.Inverse(&ok);
    // A transform without an inverse, such as one with zero scale, contains no point.
    if (!ok) return false;
    return LocalRect.Contains(inv.Apply(p));
}

float NodeGeometry::Scale() const
{
    // Length of the transformed x axis, so rotation does not change it: A = 0, B = 2 gives 2.
    return std::sqrt(ToWorld.A * ToWorld.A + ToWorld.B * ToWorld.B);
}

namespace UIGeometry {

// Walks to the root canvas on each call; a top-down walk is cheaper with Child.
NodeGeometry Of(const Node* node)
{
    if (!node) return {};
    if (auto* canvas = node->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        NodeGeometry g;
        g.ToWorld = Matrix2D::Scaling({canvas->ScaleFactor(), canvas->ScaleFactor()});
        Vector2 s = canvas->Size();
        g.LocalRect = {0, 0, s.x, s.y};
        return g;
    }
    Node* parent = node->GetParent();
    NodeGeometry p = parent ? Of(parent) : NodeGeometry{};
    return Child(p, node);
}

NodeGeometry Child(const NodeGeometry& parent, const Node* child)
{
    NodeGeometry g;
    const RectTransform& rt = child->Rect();
    g.LocalRect = rt.LocalRectIn(parent.LocalRect.Size());
    g.ToWorld = parent.ToWorld * rt.LocalToParent(parent.LocalRect);
    return g;
}

Canvas* CanvasOf(const Node* node)
{
    return node ? node->GetComponentInParent<Canvas>() : nullptr;
}

std::optional<Rect> InheritedClip(const Node* node)
{
    // No value means unclipped, unlike an empty rectangle, which hides everything.
    std::optional<Rect> clip;
    for (const Node* n = node ? node->GetParent() : nullptr; n; n = n->GetParent()) {
        if (auto* m = n->GetComponent<RectMask>(); m && m->Enabled()) {
            Rect b = Of(n).WorldBounds();
            clip = clip ? Rect::Intersect(*clip, b) : b;
        }
        // Checked after the mask, so a RectMask on the root canvas itself still clips.
        if (auto* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return clip;
}

Vector2 ScreenToWorld(Vector2 s, float h)
{
    // The flip is its own inverse: with height 600, y 100 becomes 500 and 500 becomes 100.
    return {s.x, h - s.y};
}
Vector2 WorldToScreen(Vector2 w, float h)
{
    return {w.x, h - w.y};
}

} // namespace UIGeometry
} // namespace rp
