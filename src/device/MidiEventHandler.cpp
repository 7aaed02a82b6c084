#include "device/MidiEventHandler.h"

#include "framework/GameEntry.h"

namespace rp {

void MidiEventHandler::noteOn(int32_t channel, int32_t note, int32_t velocity, int64_t timestamp)
{
    GameEntry::Log(LogCategory::NORMAL, "Channel = " + std::to_string(channel) + ", NoteOn = " + std::to_string(note) +
                                            ", velocity = " + std::to_string(velocity) +
                                            ", timestamp = " + std::to_string(timestamp));
    if (noteOnActionMethod) noteOnActionMethod(channel, note, velocity, timestamp);
}

void MidiEventHandler::noteOff(int32_t channel, int32_t note, int64_t timestamp)
{
    GameEntry::Log(LogCategory::NORMAL, "Channel = " + std::to_string(channel) + ", NoteOff = " + std::to_string(note) +
                                            ", timestamp = " + std::to_string(timestamp));
}

void MidiEventHandler::deviceAttached(const std::string& name)
{
    GameEntry::Log(LogCategory::NORMAL, "Device Attached " + name);
    if (deviceAttachedAction) deviceAttachedAction();
}

void MidiEventHandler::deviceDetached(const std::string& name)
{
    GameEntry::Log(LogCategory::NORMAL, "Device Detached " + name);
    if (deviceDetachedAction) deviceDetachedAction();
}

} // namespace rp
