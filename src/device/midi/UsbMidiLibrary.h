#pragma once
// The USB-MIDI library as the bridge sees it: a controller class looked up by name, its single
// instance, and the callback interface it calls (the method names are the library's own). Here
// the library is one of the backends in this folder — RtMidi over ALSA or JACK, or the virtual
// input — installed under the controller's class name when the USB component starts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rp {

// What the library calls back. Backends call it only from inside UsbMidiController::Poll, on
// the frame loop, in the order things arrived.
class IMidiCallback {
public:
    virtual ~IMidiCallback() = default;
    virtual void deviceAttached(const std::string& name) = 0;
    virtual void deviceDetached(const std::string& name) = 0;
    virtual void noteOn(int32_t channel, int32_t note, int32_t velocity, int64_t timestamp) = 0;
    virtual void noteOff(int32_t channel, int32_t note, int64_t timestamp) = 0;
    // A note-on naming the instrument that sent it (the backends here know it).
    virtual void noteOnFrom(const std::string& instrument, int32_t channel, int32_t note, int32_t velocity,
                            int64_t timestamp)
    {
        (void)instrument;
        noteOn(channel, note, velocity, timestamp);
    }
};

class UsbMidiController {
public:
    virtual ~UsbMidiController() = default;
    // Starts USB-MIDI handling; later events go to `callback` (which must outlive destroy()).
    virtual void ctor(IMidiCallback* callback) = 0;
    virtual int32_t getDeviceCount() = 0;
    // The names of the attached instruments, as their note-ons name them.
    virtual std::vector<std::string> DeviceNames() { return {}; }
    // Stops USB-MIDI handling; no callback after it returns.
    virtual void destroy() = 0;
    // Hands over what arrived since the last call, on the calling (frame-loop) thread.
    virtual void Poll() = 0;
};

struct UsbMidiControllerClass {
    std::string Name;
    std::function<UsbMidiController*()> getInstance;
};

class UsbMidiLibrary {
public:
    // Replaces an earlier class of the same name.
    static void Install(const std::string& className, std::function<UsbMidiController*()> getInstance);
    static void Uninstall(const std::string& className);
    // Null when no such class is installed.
    static const UsbMidiControllerClass* FindClass(const std::string& className);
};

} // namespace rp
