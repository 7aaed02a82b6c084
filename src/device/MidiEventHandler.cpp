/*
 * Receives the bridge's events, logs them and runs whichever actions are set. Both note-on entries
 * meet in noteOnFrom, so the velocity rule is applied in one place. UsbMidiAndroid sets the
 * actions in its Start; events that arrive earlier are only logged.
 */
#include "device/MidiEventHandler.h"

#include "framework/GameEntry.h"

namespace rp {

void MidiEventHandler::noteOn(int32_t channel, int32_t note, int32_t velocity, int64_t timestamp)
{
    // The base class's noteOnFrom calls noteOn, so this forwarding relies on noteOnFrom being
    // overridden here; without that override the two would call each other without end.
    noteOnFrom({}, channel, note, velocity, timestamp);
}

void MidiEventHandler::noteOnFrom(const std::string& instrument, int32_t channel, int32_t note, int32_t velocity,
                                  int64_t timestamp)
{
    if (velocity == 0) {
        noteOff(channel, note, timestamp);
        return;
    }
    GameEntry::Log(LogCategory::NORMAL, "Channel = " + std::to_string(channel) + ", NoteOn = " + std::to_string(note) +
                                            ", velocity = " + std::to_string(velocity) +
                                            ", timestamp = " + std::to_string(timestamp));
    if (noteOnActionMethod) noteOnActionMethod(instrument, channel, note, velocity, timestamp);
}

void MidiEventHandler::noteOff(int32_t channel, int32_t note, int64_t timestamp)
{
    GameEntry::Log(LogCategory::NORMAL, "Channel = " + std::to_string(channel) + ", NoteOff = " + std::to_string(note) +
                                            ", timestamp = " + std::to_string(timestamp));
}

void MidiEventHandler::deviceAttached(const std::string& name)
{
    GameEntry::Log(LogCategory::NORMAL, "Device Attached " + name);
    // The named action runs before the plain one, so the kit manager already knows the instrument
    // when the connect event goes out.
    if (deviceNameAction) deviceNameAction(name, true);
    if (deviceAttachedAction) deviceAttachedAction();
}

void MidiEventHandler::deviceDetached(const std::string& name)
{
    GameEntry::Log(LogCategory::NORMAL, "Device Detached " + name);
    if (deviceNameAction) deviceNameAction(name, false);
    if (deviceDetachedAction) deviceDetachedAction();
}

} // namespace rp
