/*
 * Carries MIDI events from whichever thread posts them to the callback on the thread that polls.
 * PostMessage decodes raw bytes and passes the event to Post, which queues it under the lock; Poll
 * takes the whole queue and hands it over with note times on the app's clock. Events are accepted
 * only between ctor and destroy, and both empty the queue, so nothing queued carries over into the
 * next start.
 */
#include "device/midi/QueuedMidiController.h"

#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace rp {

void QueuedMidiController::ctor(IMidiCallback* callback)
{
    std::lock_guard guard(mLock);
    mQueue.clear();
    mCallback = callback;
}

void QueuedMidiController::destroy()
{
    std::lock_guard guard(mLock);
    mQueue.clear();
    mCallback = nullptr;
}

void QueuedMidiController::Post(MidiEvent event)
{
    std::lock_guard guard(mLock);
    if (mCallback) mQueue.push_back(std::move(event));
}

void QueuedMidiController::PostMessage(const unsigned char* bytes, size_t size, std::optional<double> appTime,
                                       std::string instrument)
{
    if (!bytes || size < 2) return;
    // The high four bits hold the message kind and the low four the channel: 0x99 is a note-on on
    // channel 9.
    unsigned status = bytes[0] & 0xF0u;
    MidiEvent event{MidiEvent::Kind::NoteOn};
    event.Channel = bytes[0] & 0x0F;
    event.Note = bytes[1] & 0x7F;
    event.Velocity = size > 2 ? bytes[2] & 0x7F : 0;
    event.Timestamp = Millis();
    event.AppTime = appTime;
    event.Name = std::move(instrument);
    if (status == 0x80)
        event.Type = MidiEvent::Kind::NoteOff;
    else if (status != 0x90)
        return;
    Post(std::move(event));
}

int64_t QueuedMidiController::Millis() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - mStart).count();
}

void QueuedMidiController::Poll()
{
    std::deque<MidiEvent> due;
    IMidiCallback* callback = nullptr;
    {
        std::lock_guard guard(mLock);
        // Takes the batch and frees the lock before any callback runs, so a callback can post or
        // call destroy without deadlocking; what it posts waits for the next Poll.
        due.swap(mQueue);
        callback = mCallback;
    }
    // Arrival times on the steady clock become times on the app's clock when both run in real
    // time; on a stepped clock an event arrived in the frame that reads it.
    const auto steadyNow = std::chrono::steady_clock::now();
    World* world = World::Current();
    const double appNow = world ? world->GetClock().Now() : 0.0;
    const bool realTime = !world || world->GetClock().FollowsRealTime();
    auto stampOf = [&](const MidiEvent& e) {
        // A known app time wins. Otherwise, in real time, the event's age is subtracted: at app
        // time 12.5 s, an event 0.02 s old gets 12480000. Times below zero become 0.
        double t = e.AppTime  ? *e.AppTime
                   : realTime ? appNow - std::chrono::duration<double>(steadyNow - e.Arrived).count()
                              : appNow;
        return static_cast<int64_t>(std::llround(std::max(t, 0.0) * 1e6));
    };
    for (const auto& e : due) {
        // A callback may destroy the controller; stop handing over then.
        if (!callback || !Started()) return;
        switch (e.Type) {
            case MidiEvent::Kind::Attached:
                callback->deviceAttached(e.Name);
                break;
            case MidiEvent::Kind::Detached:
                callback->deviceDetached(e.Name);
                break;
            case MidiEvent::Kind::NoteOn:
                callback->noteOnFrom(e.Name, e.Channel, e.Note, e.Velocity, stampOf(e));
                break;
            case MidiEvent::Kind::NoteOff:
                callback->noteOff(e.Channel, e.Note, stampOf(e));
                break;
        }
    }
}

} // namespace rp
