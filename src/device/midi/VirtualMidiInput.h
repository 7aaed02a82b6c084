#pragma once
// MIDI input without hardware, driven by tests, the keyboard or the automation driver. Safe to
// call from any thread; events reach the app on the frame loop.

#include "device/midi/QueuedMidiController.h"

#include <atomic>
#include <set>

namespace rp {

class VirtualMidiInput : public QueuedMidiController {
public:
    // The one instance the library hands out when the virtual backend is installed.
    static VirtualMidiInput& Shared();

    void Attach(const std::string& name);
    void Detach(const std::string& name);
    // From `instrument`; empty: the device attached last, else the virtual input itself.
    void NoteOn(int32_t channel, int32_t note, int32_t velocity, const std::string& instrument = {});
    // The same, played at `appSeconds` on the app's clock; the frame-loop thread only (the
    // keyboard, scripts), so strokes between two frames keep their own times.
    void NoteOnAt(int32_t channel, int32_t note, int32_t velocity, double appSeconds,
                  const std::string& instrument = {});
    void NoteOff(int32_t channel, int32_t note);

    // Forgets every attached device without telling anyone (a fresh start for tests).
    void Clear();

    int32_t getDeviceCount() override;
    std::vector<std::string> DeviceNames() override;

    static constexpr const char* OwnName = "虚拟输入";

private:
    std::mutex mDevicesLock;
    std::string Source(const std::string& instrument);

    std::set<std::string> mDevices;
    std::string mLastAttached;
};

} // namespace rp
