#pragma once
// Strokes from a MIDI instrument: every note-on with a velocity above 0 on a virtual input port.
// RtMidi calls back on its own thread; the times wait in a locked queue for the simulator's loop.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RtMidiIn;

namespace rp {

class PadMidiInput {
public:
    using ClockFn = std::function<double()>;

    // `api` is "jack" or "alsa"; null with the reason in `error` when the port cannot be opened.
    static std::unique_ptr<PadMidiInput> Open(const std::string& api, const std::string& portName, ClockFn clock,
                                              std::string& error);
    ~PadMidiInput();

    // Times (on the given clock) of the note-ons that arrived since the last call.
    std::vector<double> TakeStrokes();

private:
    PadMidiInput() = default;
    static void OnMessage(double delta, std::vector<unsigned char>* message, void* self);

    std::unique_ptr<RtMidiIn> mIn;
    ClockFn mClock;
    std::mutex mLock;
    std::vector<double> mStrokes;
};

} // namespace rp
