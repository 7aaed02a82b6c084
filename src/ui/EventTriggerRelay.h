#pragma once

#include "engine/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace rp {

class EventTriggerListener;
class Node;

// Hands the UI system's pointer and selection notifications of one element to its
// EventTriggerListener. Clicks and submits of an element whose Selectable is not interactable are
// not passed on, so a disabled button does nothing.
class EventTriggerRelay : public Component,
                          public IPointerClickHandler,
                          public IPointerDownHandler,
                          public IPointerUpHandler,
                          public IPointerEnterHandler,
                          public IPointerExitHandler,
                          public ISelectHandler,
                          public IUpdateSelectedHandler,
                          public ISubmitHandler {
public:
    // The element's listener, with a relay feeding it (both added when missing).
    static EventTriggerListener* Attach(Node* element);

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    EventTriggerListener* Listener() const;
    bool Interactable() const;
};

} // namespace rp
