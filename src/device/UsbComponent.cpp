#include "device/UsbComponent.h"

namespace rp {

void UsbComponent::OnStart()
{
    if (!usbManager) usbManager = std::make_unique<UsbManager>();
}

void UsbComponent::ShutDown()
{
    if (usbManager) usbManager->Dispose();
}

} // namespace rp
