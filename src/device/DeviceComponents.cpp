#include "device/DeviceComponents.h"

#include "device/BluetoothComponent.h"
#include "device/UsbComponent.h"
#include "engine/ComponentRegistry.h"

namespace rp {

void RegisterDeviceComponents(ComponentRegistry& registry)
{
    registry.Register<BluetoothComponent>("BluetoothComponent",
        FieldBinder<BluetoothComponent> {}
            .Field("Backend", &BluetoothComponent::Backend)
            .Field("BusAddress", &BluetoothComponent::BusAddress)
            .Field("SimPupilSpreadMs", &BluetoothComponent::SimPupilSpreadMs)
            .Field("SimPupilMissProbability", &BluetoothComponent::SimPupilMissProbability));
    registry.Register<UsbComponent>("UsbComponent");
}

} // namespace rp
