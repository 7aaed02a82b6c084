#include "device/DeviceVerbs.h"

#include "device/BluetoothComponent.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/World.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"

#include <charconv>

namespace rp {

namespace {

using Result = AutomationDriver::Result;
using Args = std::vector<std::string>;

[[nodiscard]] Result Fail(std::string text)
{
    return tl::unexpected(std::move(text));
}

bool ToInt(const std::string& text, int lo, int hi, int32_t& out)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= lo && out <= hi;
}

[[nodiscard]] Result NeedArgs(const Args& args, size_t count, const char* usage)
{
    if (args.size() != count) return Fail(std::string("usage: ") + usage);
    return {};
}

} // namespace

void RegisterDeviceVerbs(AutomationDriver& driver)
{
    driver.RegisterVerb("pad-stroke", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 0, "pad-stroke"); !ok) return ok;
        if (!GameEntry::Bluetooth || !GameEntry::Bluetooth->SimPadStroke())
            return Fail("pad-stroke: the Bluetooth backend is not \"sim\"");
        return {};
    });
    driver.RegisterVerb("pad-button", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 0, "pad-button"); !ok) return ok;
        if (!GameEntry::Bluetooth || !GameEntry::Bluetooth->SimPadPressStartStop())
            return Fail("pad-button: the Bluetooth backend is not \"sim\"");
        return {};
    });
    driver.RegisterVerb("pad-vanish", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 0, "pad-vanish"); !ok) return ok;
        if (!GameEntry::Bluetooth || !GameEntry::Bluetooth->SimPadVanish())
            return Fail("pad-vanish: the Bluetooth backend is not \"sim\"");
        return {};
    });
    driver.RegisterVerb("pad-return", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 0, "pad-return"); !ok) return ok;
        if (!GameEntry::Bluetooth || !GameEntry::Bluetooth->SimPadReturn())
            return Fail("pad-return: the Bluetooth backend is not \"sim\"");
        return {};
    });
    driver.RegisterVerb("midi-note-on", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 3, "midi-note-on CHANNEL NOTE VELOCITY"); !ok) return ok;
        int32_t channel = 0, note = 0, velocity = 0;
        if (!ToInt(args[0], 0, 15, channel) || !ToInt(args[1], 0, 127, note) || !ToInt(args[2], 0, 127, velocity))
            return Fail("midi-note-on: channel 0-15, note and velocity 0-127");
        World* world = World::Current();
        VirtualMidiInput::Shared().NoteOnAt(channel, note, velocity, world ? world->GetClock().Now() : 0.0);
        return {};
    });
    driver.RegisterVerb("midi-note-off", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 2, "midi-note-off CHANNEL NOTE"); !ok) return ok;
        int32_t channel = 0, note = 0;
        if (!ToInt(args[0], 0, 15, channel) || !ToInt(args[1], 0, 127, note))
            return Fail("midi-note-off: channel 0-15, note 0-127");
        VirtualMidiInput::Shared().NoteOff(channel, note);
        return {};
    });
    driver.RegisterVerb("midi-attach", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 1, "midi-attach NAME"); !ok) return ok;
        VirtualMidiInput::Shared().Attach(args[0]);
        return {};
    });
    driver.RegisterVerb("midi-detach", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 1, "midi-detach NAME"); !ok) return ok;
        VirtualMidiInput::Shared().Detach(args[0]);
        return {};
    });
}

} // namespace rp
