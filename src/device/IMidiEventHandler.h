#pragma once

#include <cstdint>
#include <string>

namespace rp {

// What the MIDI bridge tells the app, on the frame loop.
class IMidiEventHandler {
public:
    virtual ~IMidiEventHandler() = default;
    virtual void noteOn(int32_t channel, int32_t note, int32_t velocity, int64_t timestamp) = 0;
    virtual void noteOff(int32_t channel, int32_t note, int64_t timestamp) = 0;
    virtual void deviceAttached(const std::string& name) = 0;
    virtual void deviceDetached(const std::string& name) = 0;
    // A note-on naming the instrument that sent it.
    virtual void noteOnFrom(const std::string& instrument, int32_t channel, int32_t note, int32_t velocity,
                            int64_t timestamp)
    {
        (void)instrument;
        noteOn(channel, note, velocity, timestamp);
    }
};

} // namespace rp
