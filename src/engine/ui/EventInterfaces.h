#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/InputEvent.h"

namespace rp {

class Node;

// What every UI notification carries. `Used` lets a handler tell the sender it took the event.
struct BaseEventData {
    bool Used = false;
    void Use() { Used = true; }
};

// One pointer (the mouse or one finger). Positions are in world pixels of the output, y up.
struct PointerEventData : BaseEventData {
    int PointerId = InputEvent::MousePointer;
    Vector2 Position;
    Vector2 Delta;
    Vector2 PressPosition;
    Vector2 ScrollDelta;
    Ref<Node> PointerEnter;          // hovered element
    Ref<Node> PointerPress;          // element that took the down
    Ref<Node> RawPointerPress;       // graphic under the pointer at the down
    Ref<Node> PointerDrag;           // element that takes drag events
    Ref<Node> PointerCurrentRaycast; // graphic under the pointer now
    bool EligibleForClick = false;
    // Cleared by an element that follows the pointer from the first pixel (a slider's handle).
    bool UseDragThreshold = true;
    bool Dragging = false;
    bool IsPressed = false;
    int ClickCount = 0;
    double ClickTime = -1;
};

// Arrow keys as a direction.
struct AxisEventData : BaseEventData {
    enum class Direction : uint8_t { Left, Up, Right, Down, None } MoveDir = Direction::None;
};

// Elements implement the interfaces for the notifications they want. The event system sends each
// one to the nearest node (from the hit graphic upwards) that has a component implementing it.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
struct IUpdateSelectedHandler {
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& e) = 0;
};
struct ICancelHandler {
    virtual ~ICancelHandler() = default;
    virtual void OnCancel(BaseEventData& e) = 0;
};
struct IMoveHandler {
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& e) = 0;
};

// Keyboard and text input for the selected element (an input field). OnKey returns true when it
// took the key, so the event system does not also turn it into submit/move/cancel.
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& text) = 0;
    virtual void OnTextEditing(const std::string& composition, int cursor) = 0;
    virtual bool OnKey(UIKey key, KeyMods mods) = 0;
};

} // namespace rp
