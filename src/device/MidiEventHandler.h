#pragma once

#include "device/IMidiEventHandler.h"
#include "engine/Component.h"
#include "framework/BaseAction.h"

namespace rp {

// Logs what the bridge reports and runs the actions the USB-MIDI script set.
class MidiEventHandler : public Component, public IMidiEventHandler {
public:
    // instrument, channel, note, velocity, arrival in microseconds on the app's clock
    using noteOnAction = BaseAction<const std::string&, int32_t, int32_t, int32_t, int64_t>;

    BaseAction<> deviceAttachedAction;
    BaseAction<> deviceDetachedAction;
    // The device's name, and whether it came (true) or went.
    BaseAction<const std::string&, bool> deviceNameAction;
    static inline noteOnAction noteOnActionMethod;

    void noteOn(int32_t channel, int32_t note, int32_t velocity, int64_t timestamp) override;
    // A note-on of velocity 0 is a note-off (the MIDI convention), never a stroke.
    void noteOnFrom(const std::string& instrument, int32_t channel, int32_t note, int32_t velocity,
                    int64_t timestamp) override;
    void noteOff(int32_t channel, int32_t note, int64_t timestamp) override;
    void deviceAttached(const std::string& name) override;
    void deviceDetached(const std::string& name) override;
};

} // namespace rp
