#pragma once

#include <map>
#include <vector>

#include "engine/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/InputEvent.h"

namespace rp {

class World;
class Node;

// Routes input to the UI: each pointer (the mouse, every finger) hits the top-most raycast-target
// graphic and sends enter/exit, down/up/click and drag begin/drag/drag end up the hierarchy to the
// nearest handler; keys go to the selected element (text input first, then submit, cancel, move),
// Tab moves the selection. Events are handled at once, on the frame loop.
class EventSystem {
public:
    explicit EventSystem(World& world);
    ~EventSystem();

    // The event system of the live UI system, or null.
    static EventSystem* Current();
    void MakeCurrent();

    // Pixels the pointer must travel before a press becomes a drag.
    float DragThreshold = 10.f;
    // Two clicks within this many seconds count as one double click.
    float DoubleClickTime = 0.3f;

    void SetOutputHeight(float h) { mOutputHeight = h; }
    void Process(const InputEvent& e);
    // Sends update-selected to the selected element (once a frame).
    void Update();

    Node* Selected() const { return mSelected.Get(); }
    void SetSelected(Node* node);
    // The top-most raycast target under an output-pixel point (y down).
    Node* RaycastScreen(Vector2 screen);
    // Pointer state while the pointer is known (the mouse always after its first event).
    const PointerEventData* Pointer(int pointerId) const;
    bool IsPressed(int pointerId) const
    {
        const PointerEventData* p = Pointer(pointerId);
        return p && p->IsPressed;
    }

private:
    PointerEventData& PointerFor(int id);
    void HandleMove(PointerEventData& p, Node* hit);
    void HandleDown(PointerEventData& p, Node* hit);
    void HandleUp(PointerEventData& p, Node* hit);
    void UpdateHover(PointerEventData& p, Node* hit);
    void HandleKey(const InputEvent& e);
    void MoveSelection(bool backwards);

    World& mWorld;
    float mOutputHeight = 1280;
    Ref<Node> mSelected;
    bool mSelecting = false;
    std::map<int, PointerEventData> mPointers;
    std::map<int, std::vector<Ref<Node>>> mHovered;
};

} // namespace rp
