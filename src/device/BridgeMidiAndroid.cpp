/*
 * Connects an IMidiEventHandler to the USB-MIDI controller that is looked up by class name. The
 * constructor wraps the handler in a callback object and starts the controller with it. Later
 * calls go to the kept instance, and without one they do nothing or return zero or an empty list.
 */
#include "device/BridgeMidiAndroid.h"

#include "framework/GameEntry.h"

namespace rp {

BridgeMidiAndroid::BridgeMidiAndroid(IMidiEventHandler* handler)
    : _bridgeMidiAndroidCallBack(std::make_unique<BridgeMidiAndroidCallBack>(handler))
{
    if (UsbMidiController* controller = PluginInstance()) {
        controller->ctor(_bridgeMidiAndroidCallBack.get());
        mStarted = true;
    }
}

BridgeMidiAndroid::~BridgeMidiAndroid()
{
    // The destructor body runs before the members are destroyed, so the controller is stopped
    // while its callback object still exists.
    destroy();
}

const UsbMidiControllerClass* BridgeMidiAndroid::PluginClass()
{
    if (!_pluginClass) {
        _pluginClass = UsbMidiLibrary::FindClass(PluginName);
        // Without the library there is no MIDI input; say so once instead of failing later.
        if (!_pluginClass) GameEntry::LogError(std::string("USB-MIDI library ") + PluginName + " 不存在");
    }
    return _pluginClass;
}

UsbMidiController* BridgeMidiAndroid::PluginInstance()
{
    if (!_pluginInstance) {
        const UsbMidiControllerClass* pluginClass = PluginClass();
        if (pluginClass && pluginClass->getInstance) _pluginInstance = pluginClass->getInstance();
    }
    return _pluginInstance;
}

int32_t BridgeMidiAndroid::getDeviceCount()
{
    return _pluginInstance ? _pluginInstance->getDeviceCount() : 0;
}

std::vector<std::string> BridgeMidiAndroid::DeviceNames()
{
    return _pluginInstance ? _pluginInstance->DeviceNames() : std::vector<std::string>{};
}

void BridgeMidiAndroid::destroy()
{
    if (!mStarted || !_pluginInstance) return;
    // Cleared first, so a second destroy, such as the destructor's, does nothing and Poll stops
    // forwarding.
    mStarted = false;
    _pluginInstance->destroy();
}

void BridgeMidiAndroid::Poll()
{
    if (mStarted && _pluginInstance) _pluginInstance->Poll();
}

} // namespace rp
