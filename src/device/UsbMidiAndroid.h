#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace rp {

class MidiEventHandler;

// Connects the MIDI handler to the app: the device count on the USB component and the events
// 3201 (attach 1, detach 0) and 3202 (note-on), raised on the frame loop.
class UsbMidiAndroid : public Component {
public:
    Ref<MidiEventHandler> midiEventHandler;

    void Awake() override;
    void Start() override;
    // Hands the library's events over to the frame loop.
    void Update() override;
};

} // namespace rp
