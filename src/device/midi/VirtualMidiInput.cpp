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
    }
    Post({MidiEvent::Kind::Attached, name});
}

void VirtualMidiInput::Detach(const std::string& name)
{
    {
        std::lock_guard guard(mDevicesLock);
        mDevices.erase(name);
    }
    Post({MidiEvent::Kind::Detached, name});
}

void VirtualMidiInput::NoteOn(int32_t channel, int32_t note, int32_t velocity)
{
    const unsigned char message[] = {static_cast<unsigned char>(0x90 | (channel & 0x0F)),
                                     static_cast<unsigned char>(note & 0x7F),
                                     static_cast<unsigned char>(velocity & 0x7F)};
    PostMessage(message, sizeof message);
}

void VirtualMidiInput::NoteOnAt(int32_t channel, int32_t note, int32_t velocity, double appSeconds)
{
    const unsigned char message[] = {static_cast<unsigned char>(0x90 | (channel & 0x0F)),
                                     static_cast<unsigned char>(note & 0x7F),
                                     static_cast<unsigned char>(velocity & 0x7F)};
    PostMessage(message, sizeof message, appSeconds);
}

void VirtualMidiInput::NoteOff(int32_t channel, int32_t note)
{
    const unsigned char message[] = {static_cast<unsigned char>(0x80 | (channel & 0x0F)),
                                     static_cast<unsigned char>(note & 0x7F), 0};
    PostMessage(message, sizeof message);
}

void VirtualMidiInput::Clear()
{
    std::lock_guard guard(mDevicesLock);
    mDevices.clear();
}

int32_t VirtualMidiInput::getDeviceCount()
{
    std::lock_guard guard(mDevicesLock);
    return static_cast<int32_t>(mDevices.size());
}

} // namespace rp
