/*
 * Holds the bridge to the MIDI library and passes calls on to it; before a handler is registered,
 * counts and names are empty and polling does nothing.
 */
#include "device/MidiManager.h"

namespace rp {

void MidiManager::Awake()
{
    Instance = this;
}

void MidiManager::OnDestroy()
{
    Dispose();
    // Leaves Instance alone if a later manager has already taken it over.
    if (Instance == this) Instance = nullptr;
}

void MidiManager::RegisterEventHandler(IMidiEventHandler* handler)
{
    // The old bridge is shut down first because the assignment below builds the new one before it
    // deletes the old.
    if (_midiAndroid) _midiAndroid->destroy();
    _midiAndroid = std::make_unique<BridgeMidiAndroid>(handler);
}

int32_t MidiManager::getDeviceCount()
{
    return _midiAndroid ? _midiAndroid->getDeviceCount() : 0;
}

std::vector<std::string> MidiManager::DeviceNames()
{
    return _midiAndroid ? _midiAndroid->DeviceNames() : std::vector<std::string>{};
}

void MidiManager::destroy()
{
    if (_midiAndroid) _midiAndroid->destroy();
}

void MidiManager::Dispose()
{
    destroy();
}

void MidiManager::Poll()
{
    if (_midiAndroid) _midiAndroid->Poll();
}

} // namespace rp
