/*
 * Looks for an existing relay before adding one, so callers share an element's slots; null gives
 * null.
 */
#include "framework/EventTriggerListener.h"

namespace rp {

EventTriggerListener* EventTriggerListener::Get(Node* element)
{
    if (!element) return nullptr;
    if (auto* relay = element->GetComponent<EventTriggerListener>()) return relay;
    return element->AddComponent<EventTriggerListener>();
}

} // namespace rp
