/*
 * Keeps one process-wide table of controller classes, which Install and Uninstall change by name
 * and FindClass searches.
 */
#include "device/midi/UsbMidiLibrary.h"

#include <map>

namespace rp {

namespace {

std::map<std::string, UsbMidiControllerClass>& Classes()
{
    static std::map<std::string, UsbMidiControllerClass> classes;
    return classes;
}

} // namespace

void UsbMidiLibrary::Install(const std::string& className, std::function<UsbMidiController*()> getInstance)
{
    Classes()[className] = UsbMidiControllerClass{className, std::move(getInstance)};
}

void UsbMidiLibrary::Uninstall(const std::string& className)
{
    Classes().erase(className);
}

const UsbMidiControllerClass* UsbMidiLibrary::FindClass(const std::string& className)
{
    auto it = Classes().find(className);
    // Points into the map: installing other names leaves it valid, uninstalling this name does
    // not.
    return it == Classes().end() ? nullptr : &it->second;
}

} // namespace rp
