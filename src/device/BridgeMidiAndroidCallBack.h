/*
 * Passes device and note events from the USB-MIDI library straight to an IMidiEventHandler, with
 * arguments unchanged and on the calling thread. With a null handler the events are dropped.
 */
#pragma once

#include "device/IMidiEventHandler.h"
#include "device/midi/UsbMidiLibrary.h"

namespace rp {

// The library's callback interface, forwarded to the app's handler.
class BridgeMidiAndroidCallBack : public IMidiCallback {
public:
    explicit BridgeMidiAndroidCallBack(IMidiEventHandler* eventHandler) : _eventHandler(eventHandler) {}

    void deviceAttached(const std::string& name) override
    {
        if (_eventHandler) _eventHandler->deviceAttached(name);
    }
    void deviceDetached(const std::string& name) override
    {
        if (_eventHandler) _eventHandler->deviceDetached(name);
    }
    void noteOn(int32_t channel, int32_t note, int32_t velocity, int64_t timestamp) override
    {
        if (_eventHandler) _eventHandler->noteOn(channel, note, velocity, timestamp);
    }
    // Forwarded apart from noteOn so that the instrument's name reaches the handler; going through
    // noteOn would lose it, and the hit could not be matched to its kit.
    void noteOnFrom(const std::string& instrument, int32_t channel, int32_t note, int32_t velocity,
                    int64_t timestamp) override
    {
        if (_eventHandler) _eventHandler->noteOnFrom(instrument, channel, note, velocity, timestamp);
    }
    void noteOff(int32_t channel, int32_t note, int64_t timestamp) override
    {
        if (_eventHandler) _eventHandler->noteOff(channel, note, timestamp);
    }

private:
    // Not owned: nothing here deletes it, so the handler must outlive this object.
    IMidiEventHandler* _eventHandler;
};

} // namespace rp
