/*
 * Turns the node tree into an ordered sequence of visits and finds the node under a point.
 * Canvases are collected in hierarchy order, sorted, and then walked one at a time. Clip, opacity
 * and raycast blocking travel down in a WalkItem built afresh for each child, so siblings cannot
 * affect one another. Raycast uses the same walk, so its answer follows the drawing order.
 */
#include "engine/ui/UIWalk.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IAlphaSource.h"
#include "engine/ui/RectMask.h"

namespace rp {
namespace {

// Runs parent first, in child order. An inactive node ends the descent for its whole subtree,
// while a disabled canvas leaves out only itself.
void CollectCanvases(Node* n, std::vector<std::pair<Canvas*, int>>& out, int& index)
{
    if (!n->ActiveInHierarchy()) return;
    for (auto& c : n->Components())
        if (auto* canvas = c->As<Canvas>(); canvas && canvas->IsActiveAndEnabled()) out.push_back({canvas, index++});
    for (Node* child : n->Children()) CollectCanvases(child, out, index);
}

// Opacity and raycast blocking a node gets from its own components.
void ApplyNode(const Node* n, WalkItem& item)
{
    // Alphas multiply, so 0.5 under 0.8 gives 0.4, and blocksRaycasts can only turn false. The
    // result does not depend on order, which lets Walk apply the ancestors from the nearest
    // upwards.
    for (auto& c : n->Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* a = c->As<IAlphaSource>()) item.alpha *= a->SubtreeAlpha();
        if (auto* g = c->As<CanvasGroup>(); g && !g->BlocksRaycasts) item.blocksRaycasts = false;
    }
}

template<class T>
T* First(const Node* n)
{
    for (auto& c : n->Components())
        if (auto* t = c->As<T>()) return t;
    return nullptr;
}

bool HasMask(const Node* n)
{
    auto* m = First<RectMask>(n);
    return m && m->IsActiveAndEnabled();
}

void WalkNode(const WalkItem& item, const std::function<void(const WalkItem&)>& pre,
              const std::function<void(const WalkItem&)>& post)
{
    pre(item);
    std::optional<Rect> childClip = item.clip;
    // A mask narrows the clip of the children, not of its own node. Nested masks intersect.
    if (HasMask(item.node)) {
        Rect b = item.geom.WorldBounds();
        childClip = childClip ? Rect::Intersect(*childClip, b) : b;
    }
    for (Node* child : item.node->Children()) {
        if (!child->ActiveSelf()) continue;
        // An enabled nested canvas is listed by CanvasesInDrawOrder, so entering it here would
        // visit it twice. A disabled one is walked as a plain node.
        if (auto* c = First<Canvas>(child); c && c->IsActiveAndEnabled()) continue;
        WalkItem ci;
        ci.node = child;
        ci.geom = UIGeometry::Child(item.geom, child);
        ci.clip = childClip;
        ci.alpha = item.alpha;
        ci.blocksRaycasts = item.blocksRaycasts;
        ApplyNode(child, ci);
        WalkNode(ci, pre, post);
    }
    if (post) post(item);
}

} // namespace

namespace UIWalk {

std::vector<Canvas*> CanvasesInDrawOrder(World& world)
{
    std::vector<std::pair<Canvas*, int>> found;
    int index = 0;
    for (Node* root : world.Roots()) CollectCanvases(root, found, index);
    // The sort must be stable: equal SortingOrder values keep the hierarchy order they were
    // collected in.
    std::stable_sort(found.begin(), found.end(),
                     [](auto& a, auto& b) { return a.first->SortingOrder < b.first->SortingOrder; });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.first);
    return out;
}

void Walk(Canvas* canvas, const std::function<void(const WalkItem&)>& pre,
          const std::function<void(const WalkItem&)>& post)
{
    if (!canvas || !canvas->GetNode()) return;
    Node* n = canvas->GetNode();
    WalkItem item;
    item.node = n;
    item.geom = UIGeometry::Of(n);
    item.clip = UIGeometry::InheritedClip(n);
    // Opacity from above a nested canvas still applies to it.
    for (Node* p = n->GetParent(); p; p = p->GetParent()) ApplyNode(p, item);
    ApplyNode(n, item);
    WalkNode(item, pre, post);
}

Node* Raycast(World& world, Vector2 p)
{
    Node* hit = nullptr;
    for (Canvas* canvas : CanvasesInDrawOrder(world)) {
        Walk(canvas, [&](const WalkItem& it) {
            if (!it.blocksRaycasts) return;
            if (it.clip && !it.clip->Contains(p)) return;
            bool target = false;
            for (auto& c : it.node->Components())
                if (auto* g = c->As<Graphic>(); g && g->RaycastTarget && g->IsActiveAndEnabled()) {
                    target = true;
                    break;
                }
            // Later visits lie on top, so each match replaces the one before and the last one
            // stands.
            if (target && it.geom.ContainsWorld(p)) hit = it.node;
        });
    }
    return hit;
}

} // namespace UIWalk
} // namespace rp
