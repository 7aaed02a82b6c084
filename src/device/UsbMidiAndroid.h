#pragma once

#include "engine/Component.h"
#include "device/kit/StrokeFilter.h"
#include "engine/Ref.h"

#include <vector>

namespace rp {

class MidiEventHandler;

// Connects the MIDI handler to the app: the device count on the USB component and the events
// 3201 (attach 1, detach 0) and 3202 (a note-on the kit's filter keeps), raised on the frame loop.
class UsbMidiAndroid : public Component {
public:
    Ref<MidiEventHandler> midiEventHandler;

    void Awake() override;
    void Start() override;
    // Hands the library's events over to the frame loop.
    void Update() override;

private:
    std::vector<DrumHit> mStrokes;
};

} // namespace rp
