/*
 * Plays the part of a MIDI device in software: notes are encoded as raw messages and sent through
 * PostMessage, so they take the same decoding and queue as other raw input. The device list has
 * its own lock and changes at once, while the attach and detach events wait for Poll. That lock is
 * released before anything is posted, so the two locks are not held together.
 */
#include "device/midi/VirtualMidiInput.h"

namespace rp {

VirtualMidiInput& VirtualMidiInput::Shared()
{
    static VirtualMidiInput input;
    return input;
}

void VirtualMidiInput::Attach(const std::string& name)
{
    {
        std::lock_guard guard(mDevicesLock);
        mDevices.insert(name);
        mLastAttached = name;
    }
    Post({MidiEvent::Kind::Attached, name});
}

void VirtualMidiInput::Detach(const std::string& name)
{
    {
        std::lock_guard guard(mDevicesLock);
        mDevices.erase(name);
        // Falls back to the last remaining name in sort order: with A, B and C attached, detaching
        // C while it is the latest selects B.
        if (mLastAttached == name) mLastAttached = mDevices.empty() ? std::string() : *mDevices.rbegin();
    }
    Post({MidiEvent::Kind::Detached, name});
}

std::string VirtualMidiInput::Source(const std::string& instrument)
{
    if (!instrument.empty()) return instrument;
    std::lock_guard guard(mDevicesLock);
    // Settled when the note is posted, so a later detach does not change which instrument it
    // names.
    return mLastAttached.empty() ? std::string(OwnName) : mLastAttached;
}

void VirtualMidiInput::NoteOn(int32_t channel, int32_t note, int32_t velocity, const std::string& instrument)
{
    const unsigned char message[] = {static_cast<unsigned char>(0x90 | (channel & 0x0F)),
                                     static_cast<unsigned char>(note & 0x7F),
                                     static_cast<unsigned char>(velocity & 0x7F)};
    PostMessage(message, sizeof message, std::nullopt, Source(instrument));
}

void VirtualMidiInput::NoteOnAt(int32_t channel, int32_t note, int32_t velocity, double appSeconds,
                                const std::string& instrument)
{
    const unsigned char message[] = {static_cast<unsigned char>(0x90 | (channel & 0x0F)),
                                     static_cast<unsigned char>(note & 0x7F),
                                     static_cast<unsigned char>(velocity & 0x7F)};
    // Poll uses the given time as it stands: 3.25 s becomes 3250000 microseconds.
    PostMessage(message, sizeof message, appSeconds, Source(instrument));
}

void VirtualMidiInput::NoteOff(int32_t channel, int32_t note)
{
    const unsigned char message[] = {static_cast<unsigned char>(0x80 | (channel & 0x0F)),
                                     static_cast<unsigned char>(note & 0x7F), 0};
    PostMessage(message, sizeof message);
}

void VirtualMidiInput::Clear()
{
    // Only the device list is emptied; events already queued stay there for Poll.
    std::lock_guard guard(mDevicesLock);
    mDevices.clear();
    mLastAttached.clear();
}

std::vector<std::string> VirtualMidiInput::DeviceNames()
{
    std::lock_guard guard(mDevicesLock);
    return {mDevices.begin(), mDevices.end()};
}

int32_t VirtualMidiInput::getDeviceCount()
{
    std::lock_guard guard(mDevicesLock);
    return static_cast<int32_t>(mDevices.size());
}

} // namespace rp
