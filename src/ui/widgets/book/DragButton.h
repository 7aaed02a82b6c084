#pragma once

#include "engine/Component.h"
#include "engine/ui/EventInterfaces.h"

#include <functional>

namespace rp {

// A touch area over a page that hands begin-drag, drag and end-drag (mouse or finger) to the book.
class DragButton : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    using Action = std::function<void(PointerEventData&)>;
    Action OnBegin, OnDragging, OnEnd;

    void Init(Action begin, Action drag, Action end)
    {
        OnBegin = std::move(begin);
        OnDragging = std::move(drag);
        OnEnd = std::move(end);
    }
    void OnBeginDrag(PointerEventData& e) override
    {
        if (OnBegin) OnBegin(e);
    }
    void OnDrag(PointerEventData& e) override
    {
        if (OnDragging) OnDragging(e);
    }
    void OnEndDrag(PointerEventData& e) override
    {
        if (OnEnd) OnEnd(e);
    }
};

} // namespace rp
