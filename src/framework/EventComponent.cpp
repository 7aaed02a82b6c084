/*
 * Exposes the dispatchers owned by mEventManager as plain pointers from construction on; the
 * gesture relay is looked up only on awake, through the node.
 */
#include "framework/EventComponent.h"

#include "engine/Node.h"

namespace rp {

EventComponent::EventComponent() : mEventManager(std::make_unique<EventManager>())
{
    CommonEvent = &mEventManager->CommonEvent();
    SocketEvent = &mEventManager->SocketEvent();
    BluetoothEvent = &mEventManager->BluetoothEvent();
}

void EventComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    if (GetNode()) FingerEvent = GetNode()->GetComponentInChildren<rp::FingerEvent>(true);
}

} // namespace rp
