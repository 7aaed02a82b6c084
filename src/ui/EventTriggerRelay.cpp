/*
 * Forwards UI events to the EventTriggerListener on the same node, without the event data. The
 * listener is looked up anew for each event, so a relay whose node has none does nothing. Clicks
 * and submits also pass the Interactable check; press, release, hover and selection events do not.
 */
#include "ui/EventTriggerRelay.h"

#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "framework/EventTriggerListener.h"

namespace rp {

// Repeated calls for one element add no second relay, which would deliver events twice. A null
// element gives null.
EventTriggerListener* EventTriggerRelay::Attach(Node* element)
{
    if (!element) return nullptr;
    if (!element->GetComponent<EventTriggerRelay>()) element->AddComponent<EventTriggerRelay>();
    return EventTriggerListener::Get(element);
}

EventTriggerListener* EventTriggerRelay::Listener() const
{
    return GetNode() ? GetNode()->GetComponent<EventTriggerListener>() : nullptr;
}

// An element without a Selectable counts as interactable, so clicks on it get through.
bool EventTriggerRelay::Interactable() const
{
    const Selectable* s = GetNode() ? GetNode()->GetComponent<Selectable>() : nullptr;
    return !s || s->IsInteractable();
}

void EventTriggerRelay::OnPointerClick(PointerEventData&)
{
    if (auto* l = Listener(); l && Interactable()) l->OnPointerClick();
}

void EventTriggerRelay::OnSubmit(BaseEventData&)
{
    if (auto* l = Listener(); l && Interactable()) l->OnSubmit();
}

void EventTriggerRelay::OnPointerDown(PointerEventData&)
{
    if (auto* l = Listener()) l->OnPointerDown();
}

void EventTriggerRelay::OnPointerUp(PointerEventData&)
{
    if (auto* l = Listener()) l->OnPointerUp();
}

void EventTriggerRelay::OnPointerEnter(PointerEventData&)
{
    if (auto* l = Listener()) l->OnPointerEnter();
}

void EventTriggerRelay::OnPointerExit(PointerEventData&)
{
    if (auto* l = Listener()) l->OnPointerExit();
}

void EventTriggerRelay::OnSelect(BaseEventData&)
{
    if (auto* l = Listener()) l->OnSelect();
}

void EventTriggerRelay::OnUpdateSelected(BaseEventData&)
{
    if (auto* l = Listener()) l->OnUpdateSelected();
}

} // namespace rp
