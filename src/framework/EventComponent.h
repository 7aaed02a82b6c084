#pragma once

#include "engine/Ref.h"
#include "framework/EventManager.h"
#include "framework/FingerEvent.h"
#include "framework/ZeltoBaseComponent.h"

#include <memory>

namespace rp {

// GameEntry::Event: the three dispatchers and the touch-gesture relay.
class EventComponent : public ZeltoBaseComponent {
public:
    EventComponent();

    rp::CommonEvent* CommonEvent = nullptr;
    rp::SocketEvent* SocketEvent = nullptr;
    rp::BluetoothEvent* BluetoothEvent = nullptr;
    // Found among the component's child objects; null when there is none.
    Ref<rp::FingerEvent> FingerEvent;

    void OnAwake() override;
    void ShutDown() override { mEventManager->Dispose(); }

private:
    std::unique_ptr<EventManager> mEventManager;
};

} // namespace rp
