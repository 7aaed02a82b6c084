#pragma once

#include "framework/ManagerBase.h"

namespace rp {

// Starts and stops USB-MIDI input for the USB component.
class UsbManager : public ManagerBase {
public:
    UsbManager();

    void InitUsb();
    void DisconnectCurrentUsb();
    void Dispose();
};

} // namespace rp
