#pragma once

#include "engine/Ref.h"

namespace rp {

class UsbDeviceScript;

// Finds or makes the USB-MIDI receiver and disposes it.
class UsbHardwareInterface {
public:
    static inline Ref<UsbDeviceScript> usbDeviceScript;

    // The receiver on the scene root "usbReceiver", created when missing; null without a World.
    static UsbDeviceScript* Initialize();
    static void DeInitialize();
};

} // namespace rp
