#pragma once

#include "device/BridgeMidiAndroid.h"
#include "engine/Component.h"

#include <memory>

namespace rp {

class IMidiEventHandler;

// The one owner of the bridge to the USB-MIDI library.
class MidiManager : public Component {
public:
    // The live manager, or null.
    static inline MidiManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void RegisterEventHandler(IMidiEventHandler* handler);
    int32_t getDeviceCount();
    std::vector<std::string> DeviceNames();
    void destroy();
    void Dispose();
    void Poll();

private:
    std::unique_ptr<BridgeMidiAndroid> _midiAndroid;
};

} // namespace rp
