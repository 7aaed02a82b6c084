#include "device/UsbManager.h"

namespace rp {

UsbManager::UsbManager() { InitUsb(); }

UsbManager::~UsbManager() { Dispose(); }

void UsbManager::InitUsb() { mStarted = true; }

void UsbManager::DisconnectCurrentUsb() { mStarted = false; }

void UsbManager::Dispose() { DisconnectCurrentUsb(); }

} // namespace rp
