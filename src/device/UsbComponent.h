#pragma once
// USB-MIDI instruments: keeps the number of attached devices and turns note-ons into strokes.

#include "device/UsbManager.h"
#include "framework/ZeltoBaseComponent.h"

#include <cstdint>
#include <memory>

namespace rp {

class UsbComponent : public ZeltoBaseComponent {
public:
    // Attached MIDI devices as last known: 1 after an attach, 0 after a detach.
    int32_t count = 0;
    std::unique_ptr<UsbManager> usbManager;

    void OnStart() override;
    void ShutDown() override;
};

} // namespace rp
