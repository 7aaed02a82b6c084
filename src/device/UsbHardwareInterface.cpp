#include "device/UsbHardwareInterface.h"

#include "device/UsbDeviceScript.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp {

UsbDeviceScript* UsbHardwareInterface::Initialize()
{
    World* world = World::Current();
    if (!world) return nullptr;
    // A scene root lives as long as the World; game scenes load beside it.
    Node* node = world->Find("usbReceiver");
    if (!node) node = Node::Create("usbReceiver");
    auto* script = node->GetComponent<UsbDeviceScript>();
    if (!script) script = node->AddComponent<UsbDeviceScript>();
    usbDeviceScript = script;
    return script;
}

void UsbHardwareInterface::DeInitialize()
{
    if (UsbDeviceScript* script = usbDeviceScript.Get()) script->Dispose();
}

} // namespace rp
