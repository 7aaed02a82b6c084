/*
 * Registers the Bluetooth and USB-MIDI components by name with the component registry, binding
 * scene fields to C++ members for the two that have settings. The quoted names are what scene data
 * refers to, so they have to stay put even if a class or member is renamed.
 */
#include "device/DeviceComponents.h"

#include "device/BluetoothComponent.h"
#include "device/MidiEventHandler.h"
#include "device/MidiManager.h"
#include "device/UsbComponent.h"
#include "device/UsbDeviceScript.h"
#include "device/UsbMidiAndroid.h"
#include "engine/ComponentRegistry.h"

namespace rp {

void RegisterDeviceComponents(ComponentRegistry& registry)
{
    registry.Register<BluetoothComponent>(
        "BluetoothComponent",
        FieldBinder<BluetoothComponent>{}
            .Field("Backend", &BluetoothComponent::Backend, FieldTextRule{{"auto", "sim", "bluez"}})
            .Field("BusAddress", &BluetoothComponent::BusAddress, FieldTextRule{})
            .Field("SimPupilSpreadMs", &BluetoothComponent::SimPupilSpreadMs)
            .Field("SimPupilMissProbability", &BluetoothComponent::SimPupilMissProbability)
            .Field("SimOnTimeMs", &BluetoothComponent::SimOnTimeMs)
            .Field("SimGradeWindowMs", &BluetoothComponent::SimGradeWindowMs));
    // Keep these names in step with InstallLibrary in UsbComponent.cpp: a name it does not handle
    // logs an error there and falls back to the virtual input.
    registry.Register<UsbComponent>(
        "UsbComponent", FieldBinder<UsbComponent>{}.Field("MidiBackend", &UsbComponent::MidiBackend,
                                                          FieldTextRule{{"auto", "alsa", "jack", "virtual"}}));
    registry.Register<UsbDeviceScript>("UsbDeviceScript");
    registry.Register<MidiManager>("MidiManager");
    registry.Register<UsbMidiAndroid>("UsbMidiAndroid");
    registry.Register<MidiEventHandler>("MidiEventHandler");
}

} // namespace rp
