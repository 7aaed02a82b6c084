/*
 * Completes its node with the MIDI components it lacks, and on Dispose stops the manager without
 * removing it.
 */
#include "device/UsbDeviceScript.h"

#include "device/MidiManager.h"
#include "device/UsbMidiAndroid.h"
#include "engine/Node.h"

namespace rp {

void UsbDeviceScript::Awake()
{
    Node* node = GetNode();
    // The manager has to come first: UsbMidiAndroid::Awake registers its handler only if
    // MidiManager::Instance is already set.
    if (!node->GetComponent<MidiManager>()) node->AddComponent<MidiManager>();
    if (!node->GetComponent<UsbMidiAndroid>()) node->AddComponent<UsbMidiAndroid>();
}

void UsbDeviceScript::Dispose()
{
    if (auto* manager = GetNode() ? GetNode()->GetComponent<MidiManager>() : nullptr) manager->Dispose();
}

} // namespace rp
