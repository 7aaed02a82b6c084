#pragma once
// USB-MIDI instruments: keeps the number of attached devices and turns note-ons into the stroke
// events of the score player.

#include "device/UsbManager.h"
#include "device/kit/DrumKitManager.h"
#include "framework/ZeltoBaseComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rp {

class UsbComponent : public ZeltoBaseComponent {
public:
    // Attached MIDI devices as last known: 1 after an attach, 0 after a detach.
    int32_t count = 0;
    std::unique_ptr<UsbManager> usbManager;
    // The instruments heard and their settings; note-ons pass its filter before they are raised.
    std::unique_ptr<DrumKitManager> drumKitManager;

    // Scene setting: which MIDI input serves as the USB-MIDI library — "alsa", "jack",
    // "virtual", or "auto" (ALSA where the sequencer exists, else JACK where a server runs, else
    // the virtual input alone). The virtual input
    // (keyboard, automation driver) works beside ALSA and JACK too. A library installed
    // beforehand (tests, tools) is kept.
    std::string MidiBackend = "auto";

    void OnStart() override;
    void ShutDown() override;
};

} // namespace rp
