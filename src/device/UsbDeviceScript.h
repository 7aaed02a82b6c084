#pragma once

#include "engine/Component.h"

namespace rp {

// The receiver on the scene object "usbReceiver": brings the MIDI manager and the USB-MIDI
// script onto its object, in that order.
class UsbDeviceScript : public Component {
public:
    void Awake() override;
    void Dispose();
};

} // namespace rp
