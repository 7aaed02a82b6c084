#pragma once

#include "engine/Node.h"
#include "framework/TriggerSlot.h"
#include "framework/ZeltoOtherComponent.h"

namespace rp {

// Input relay of one UI element: pointer and selection notifications call the matching slot
// with the element. A submit counts as a click; nothing calls onCancel.
class EventTriggerListener : public ZeltoOtherComponent {
public:
    // The element's relay, added when it has none.
    static EventTriggerListener* Get(Node* element);

    TriggerSlot<Node*> onClick;
    TriggerSlot<Node*> onDown;
    TriggerSlot<Node*> onEnter;
    TriggerSlot<Node*> onExit;
    TriggerSlot<Node*> onUp;
    TriggerSlot<Node*> onSelect;
    TriggerSlot<Node*> onUpdateSelected;
    TriggerSlot<Node*> onCancel;

    void OnPointerClick() { Fire(onClick); }
    void OnPointerDown() { Fire(onDown); }
    void OnPointerEnter() { Fire(onEnter); }
    void OnPointerExit() { Fire(onExit); }
    void OnPointerUp() { Fire(onUp); }
    void OnSelect() { Fire(onSelect); }
    void OnUpdateSelected() { Fire(onUpdateSelected); }
    void OnSubmit() { Fire(onClick); }

private:
    void Fire(TriggerSlot<Node*>& slot)
    {
        if (slot) slot.Invoke(GetNode());
    }
};

} // namespace rp
