#pragma once
// The app's side of the USB-MIDI library: finds the controller class by name, takes its single
// instance, starts it with the callback proxy, and forwards the count and the stop.

#include "device/BridgeMidiAndroidCallBack.h"
#include "device/midi/UsbMidiLibrary.h"

#include <memory>

namespace rp {

class BridgeMidiAndroid {
public:
    static constexpr const char* PluginName = "com.example.usbmidilib.UsbMidiController";

    explicit BridgeMidiAndroid(IMidiEventHandler* handler);
    ~BridgeMidiAndroid();
    BridgeMidiAndroid(const BridgeMidiAndroid&) = delete;
    BridgeMidiAndroid& operator=(const BridgeMidiAndroid&) = delete;

    // 0 when the library is missing.
    int32_t getDeviceCount();
    std::vector<std::string> DeviceNames();
    void destroy();
    // Hands the library's events to the handler; once a frame.
    void Poll();

    bool HasLibrary() const { return _pluginInstance != nullptr; }

private:
    // Looked up on first use and kept.
    const UsbMidiControllerClass* PluginClass();
    UsbMidiController* PluginInstance();

    const UsbMidiControllerClass* _pluginClass = nullptr;
    UsbMidiController* _pluginInstance = nullptr;
    std::unique_ptr<BridgeMidiAndroidCallBack> _bridgeMidiAndroidCallBack;
    bool mStarted = false;
};

} // namespace rp
