/*
 * Runs the UI of one world: it feeds input to the event system, keeps the layout current and
 * draws. Input, raycasts, rendering and the end-of-frame hook all go through UpdateLayout, which
 * collects the active components and then applies them in a fixed order. Constructed systems are
 * kept in a list whose last entry is the current one.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <vector>

#include "engine/World.h"
#include "engine/render/IRenderer.h"
#include "engine/render/UIRenderer.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIGeometry.h"

namespace rp {
namespace {
// Live systems, the current one last; any may go first.
std::vector<UISystem*>& LiveUISystems()
{
    // Created on first use, so it does not depend on the initialisation order of other statics.
    static std::vector<UISystem*> live;
    return live;
}

struct LayoutParts {
    std::vector<std::pair<int, ContentSizeFitter*>> Fitters;
    std::vector<AspectRatioFitter*> Aspects; // parents before children
    std::vector<LayoutGroup*> Groups;
    std::vector<Canvas*> Roots;
};

void Collect(Node* n, int depth, LayoutParts& parts)
{
    // An inactive node cuts off its whole subtree.
    if (!n->ActiveInHierarchy()) return;
    auto& [fitters, aspects, groups, roots] = parts;
    for (auto& c : n->Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* f = c->As<ContentSizeFitter>())
            fitters.push_back({depth, f});
        else if (auto* a = c->As<AspectRatioFitter>())
            aspects.push_back(a);
        else if (auto* g = c->As<LayoutGroup>())
            groups.push_back(g);
        else if (auto* cv = c->As<Canvas>(); cv && cv->IsRootCanvas())
            roots.push_back(cv);
    }
    // Visiting a node before its children puts parents first in the lists.
    for (Node* child : n->Children()) Collect(child, depth + 1, parts);
}
} // namespace

UISystem::UISystem(World& world, IRenderer* renderer) : mWorld(world), mEvents(world)
{
    RegisterUIComponents(ComponentRegistry::Shared());
    LiveUISystems().push_back(this);
    mEvents.MakeCurrent();
    SetRenderer(renderer);
    // The hook captures this, so the destructor has to remove it.
    mHook = mWorld.AddEndOfFrameHook([this] { EndOfFrame(); });
}

UISystem::~UISystem()
{
    mWorld.RemoveEndOfFrameHook(mHook);
    mDrawer.reset();
    std::erase(LiveUISystems(), this);
}

UISystem* UISystem::Current()
{
    return LiveUISystems().empty() ? nullptr : LiveUISystems().back();
}

void UISystem::SetRenderer(IRenderer* renderer)
{
    // The drawer was built on the old renderer, so it goes before the switch.
    mDrawer.reset();
    mRenderer = renderer;
    if (renderer) mDrawer = std::make_unique<UIRenderer>(*renderer);
}

void UISystem::SetOutputSize(int w, int h)
{
    // At least 1 by 1, so later scale computations do not see a zero size.
    mOutput = {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

Vector2 UISystem::OutputSize() const
{
    // A renderer's own size takes precedence over SetOutputSize.
    if (mRenderer) return {static_cast<float>(mRenderer->OutputWidth()), static_cast<float>(mRenderer->OutputHeight())};
    return mOutput;
}

void UISystem::UpdateLayout()
{
    Vector2 out = OutputSize();
    mEvents.SetOutputHeight(out.y);
    LayoutParts parts;
    for (Node* r : mWorld.Roots()) Collect(r, 0, parts);
    auto& [fitters, aspects, groups, roots] = parts;
    // Comes first because the geometry of the nodes below depends on the canvas size and scale.
    for (Canvas* c : roots) {
        auto* scaler = c->GetNode()->GetComponent<CanvasScaler>();
        float s = (scaler && scaler->Enabled()) ? scaler->ComputeScaleFactor(out) : 1.f;
        c->SetOutput(out, s);
    }
    for (AspectRatioFitter* a : aspects) a->Apply();
    // Deepest first, since a parent's fit may depend on its children's sizes: depths 1, 3, 2 run
    // as 3, 2, 1. Equal depths keep tree order.
    std::stable_sort(fitters.begin(), fitters.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, f] : fitters) f->Apply();
    // Groups run last, on rectangles the fitters have already sized, and outer groups before inner
    // ones.
    for (LayoutGroup* g : groups) g->Arrange(UIGeometry::Of(g->GetNode()).LocalRect);
}

void UISystem::Feed(const InputEvent& e)
{
    // Hover moves come in floods (a mouse reports every millisecond): one layout a frame serves
    // them; presses, releases and keys always see the layout as it is now.
    uint64_t frame = mWorld.Times().FrameCount;
    bool hoverOnly = e.Kind == InputEvent::Type::PointerMove && !mEvents.IsPressed(e.PointerId);
    if (!hoverOnly || frame != mLayoutFrame || !mLayoutFresh) UpdateLayout();
    mLayoutFrame = frame;
    // Any other event may change the UI while being processed, so the next hover move lays out
    // again even within the same frame.
    mLayoutFresh = hoverOnly;
    mEvents.Process(e);
}

Node* UISystem::Raycast(Vector2 screen)
{
    UpdateLayout();
    return mEvents.RaycastScreen(screen);
}

void UISystem::Render()
{
    UpdateLayout();
    if (!mDrawer) return;
    mDrawer->ClearColor = ClearColor;
    mDrawer->RenderFrame(mWorld);
}

void UISystem::EndOfFrame()
{
    // Runs before the layout so that changes made by the update show in this frame.
    mEvents.Update();
    if (RenderEachFrame && mDrawer)
        Render();
    else
        UpdateLayout();
}

} // namespace rp
