/*
 * Maps the USB component's start and stop calls onto the shared receiver; starting again reuses
 * the existing receiver.
 */
#include "device/UsbManager.h"

#include "device/UsbHardwareInterface.h"

namespace rp {

UsbManager::UsbManager()
{
    UsbHardwareInterface::Initialize();
}

void UsbManager::InitUsb()
{
    UsbHardwareInterface::Initialize();
}

void UsbManager::DisconnectCurrentUsb()
{
    UsbHardwareInterface::DeInitialize();
}

void UsbManager::Dispose()
{
    UsbHardwareInterface::DeInitialize();
}

} // namespace rp
