#pragma once

#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputEvent.h"

namespace rp {

class World;
class Node;
class IRenderer;
class UIRenderer;

// The UI of one World: sizes the root canvases to the output, runs the layouts, routes input and,
// with a renderer, draws every frame (after the frame's destroys). Made by the host after the
// World and destroyed before it. Registers the UI component types on construction.
//
//   auto renderer = *SdlRenderer::CreateOffscreen(720, 1280);   // or CreateWindow(...), or a NullRenderer
//   HeadlessHost host(dataDir);
//   UISystem ui(host.GetWorld(), renderer.get());
//   Node* root = Node::Create("UIRoot");                         // a root canvas covers the output
//   root->AddComponent<Canvas>();
//   root->AddComponent<CanvasScaler>()->MatchWidthOrHeight = 1;
//   Node* form = *host.GetWorld().Assets().LoadTemplate("ui/forms/UIMainForm.json")->Instantiate(root);
//   form->Find("BtnRanking")->GetComponent<Button>()->OnClick.Add(Handler<void()>(this, &X::OnRanking));
//   ui.Feed(*TranslateSdlEvent(sdlEvent, w, h));                // from the host's event loop
//   host.Step(1 / 60.f);                                         // layout + drawing at the frame's end
//   renderer->SaveScreenshot("shot.png");
class UISystem {
public:
    explicit UISystem(World& world, IRenderer* renderer = nullptr);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem* Current();

    World& GetWorld() { return mWorld; }
    EventSystem& Events() { return mEvents; }

    // The renderer is not owned; null turns drawing off. Its output size becomes the UI's.
    void SetRenderer(IRenderer* renderer);
    IRenderer* Renderer() const { return mRenderer; }
    UIRenderer* Drawer() const { return mDrawer.get(); }

    // Output size when there is no renderer (headless without pictures).
    void SetOutputSize(int width, int height);
    Vector2 OutputSize() const;

    // Draw at the end of every frame (off: only when Render() is called).
    bool RenderEachFrame = true;
    Color ClearColor{0, 0, 0, 1};

    // Input in output pixels (y down); layouts are brought up to date first.
    void Feed(const InputEvent& e);
    // Root canvas sizes, content size fitters (deepest first), layout groups (outermost first).
    void UpdateLayout();
    // UpdateLayout and one drawn frame; nothing without a renderer.
    void Render();
    // The top-most raycast target under an output pixel.
    Node* Raycast(Vector2 screen);

private:
    void EndOfFrame();

    World& mWorld;
    EventSystem mEvents;
    IRenderer* mRenderer = nullptr;
    std::unique_ptr<UIRenderer> mDrawer;
    Vector2 mOutput{720, 1280};
    int mHook = 0;
    uint64_t mLayoutFrame = 0;
    bool mLayoutFresh = false;
};

// Adds the UI component types (Canvas, Image, Text, Button, ...) with their template fields.
void RegisterUIComponents(class ComponentRegistry& registry);

} // namespace rp
