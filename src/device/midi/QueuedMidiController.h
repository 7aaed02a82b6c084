#pragma once
// A controller whose events may come from any thread: they wait in a locked queue and reach the
// callback, in arrival order, when the frame loop polls.

#include "device/midi/UsbMidiLibrary.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace rp {

// Note events reach the callback with their arrival time as their timestamp: microseconds on the
// app's clock (the current World's), so a stroke is judged when it was played, not when the
// frame noticed it.
class QueuedMidiController : public UsbMidiController {
public:
    void ctor(IMidiCallback* callback) override;
    void destroy() override;
    void Poll() override;

protected:
    struct MidiEvent {
        enum class Kind { Attached, Detached, NoteOn, NoteOff } Type;
        std::string Name; // the device; for notes, the instrument that sent them
        int32_t Channel = 0;
        int32_t Note = 0;
        int32_t Velocity = 0;
        int64_t Timestamp = 0;
        // Seconds on the app's clock when the poster knew them (the frame-loop thread); else the
        // arrival is carried over from the steady clock when the event is handed over.
        std::optional<double> AppTime;
        std::chrono::steady_clock::time_point Arrived = std::chrono::steady_clock::now();
    };

    // Any thread.
    void Post(MidiEvent event);
    // Note-on or note-off from a raw MIDI message; anything else is ignored. Any thread; an app
    // time is given only on the frame-loop thread.
    void PostMessage(const unsigned char* bytes, size_t size, std::optional<double> appTime = std::nullopt,
                     std::string instrument = {});
    // Milliseconds since the controller was made.
    int64_t Millis() const;
    bool Started() const { return mCallback != nullptr; }

private:
    IMidiCallback* mCallback = nullptr;
    std::mutex mLock;
    std::deque<MidiEvent> mQueue;
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

} // namespace rp
