#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "support/ScratchDir.h"

namespace rp::test {

// A headless World with a UI on a 720x1280 output and one root canvas.
struct UiScene {
    explicit UiScene(std::filesystem::path dataDir = {}, bool withRenderer = false, int w = 720, int h = 1280);
    ~UiScene();

    std::unique_ptr<SdlRenderer> Renderer;
    HeadlessHost Host;
    std::unique_ptr<UISystem> UI;
    Node* Root = nullptr; // the root canvas node
    Canvas* RootCanvas = nullptr;

    // A node with an Image, placed by its centre (canvas units, y up from the lower-left) and size.
    Node* Panel(const std::string& name, Node* parent, Vector2 centre, Vector2 size, Color c = Color::White());
    // Output pixel (y down) of a canvas point (y up).
    Vector2 Screen(Vector2 canvasPoint) const;
    void Click(Vector2 canvasPoint);
};

// Records the notifications a node gets.
class EventRecorder : public Component,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public ISelectHandler,
                      public IDeselectHandler,
                      public ISubmitHandler {
public:
    std::vector<std::string> Events;
    void OnPointerEnter(PointerEventData&) override { Events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { Events.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { Events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { Events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { Events.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { Events.push_back("begin-drag"); }
    void OnDrag(PointerEventData&) override { Events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { Events.push_back("end-drag"); }
    void OnSelect(BaseEventData&) override { Events.push_back("select"); }
    void OnDeselect(BaseEventData&) override { Events.push_back("deselect"); }
    void OnSubmit(BaseEventData&) override { Events.push_back("submit"); }
    int Count(const std::string& e) const { return static_cast<int>(std::count(Events.begin(), Events.end(), e)); }
};

// Writes a PNG of w x h filled with one colour (ARGB) and returns its path.
std::filesystem::path WriteSolidPng(const std::filesystem::path& dir, const std::string& name, int w, int h,
                                    uint32_t argb);

} // namespace rp::test
