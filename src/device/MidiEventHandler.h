#pragma once

#include "device/IMidiEventHandler.h"
#include "engine/Component.h"
#include "framework/BaseAction.h"

namespace rp {

// Logs what the bridge reports and runs the actions the USB-MIDI script set.
class MidiEventHandler : public Component, public IMidiEventHandler {
public:
    // channel, note, velocity, arrival in microseconds on the app's clock
    using noteOnAction = BaseAction<int32_t, int32_t, int32_t, int64_t>;

    BaseAction<> deviceAttachedAction;
    BaseAction<> deviceDetachedAction;
    static inline noteOnAction noteOnActionMethod;

    void noteOn(int32_t channel, int32_t note, int32_t velocity, int64_t timestamp) override;
    void noteOff(int32_t channel, int32_t note, int64_t timestamp) override;
    void deviceAttached(const std::string& name) override;
    void deviceDetached(const std::string& name) override;
};

} // namespace rp
