#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/UIGeometry.h"

namespace rp {

class World;
class Canvas;

// One node met while walking a canvas in drawing order.
struct WalkItem {
    Node* node = nullptr;
    NodeGeometry geom;
    std::optional<Rect> clip; // world rectangle the node is clipped to (from RectMasks above it)
    float alpha = 1.f;        // opacity from IAlphaSource components at and above the node
    bool blocksRaycasts = true;
};

namespace UIWalk {
// The enabled canvases of the active scene in drawing order: ascending SortingOrder, ties in
// hierarchy order (a parent canvas before the canvases below it).
std::vector<Canvas*> CanvasesInDrawOrder(World& world);
// Visits the canvas's subtree (active nodes) depth-first in child order: `pre` before a node's
// children, `post` after them. Canvases below it are left out; they are layers of their own.
void Walk(Canvas* canvas, const std::function<void(const WalkItem&)>& pre,
          const std::function<void(const WalkItem&)>& post = {});
// The top-most raycast-target graphic's node under a world point, or null.
Node* Raycast(World& world, Vector2 worldPoint);
} // namespace UIWalk

} // namespace rp
