#pragma once

#include "framework/ManagerBase.h"

namespace rp {

// Starts and stops USB-MIDI input for the USB component.
class UsbManager : public ManagerBase {
public:
    UsbManager();
    ~UsbManager() override;
    UsbManager(const UsbManager&) = delete;
    UsbManager& operator=(const UsbManager&) = delete;

    void InitUsb();
    void DisconnectCurrentUsb();
    void Dispose();

private:
    bool mStarted = false;
};

} // namespace rp
