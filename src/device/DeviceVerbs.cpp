/*
 * Adds the device verbs to the automation driver. The pad verbs come from a table and call the
 * Bluetooth component, while the MIDI verbs feed the shared virtual input, the same object
 * UsbComponent installs as the library or beside the real instruments. Arguments are checked
 * before a device is touched, so a failed verb changes nothing.
 */
#include "device/DeviceVerbs.h"

#include "device/BluetoothComponent.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/World.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/VerbArgs.h"
#include "framework/GameEntry.h"

namespace rp {

namespace {

using verb::Args;
using verb::Fail;
using verb::NeedArgs;
using verb::ParseInt;
using verb::Result;

// The sim pad's verbs, each a call that is false when the backend is not the simulator.
struct PadVerb {
    const char* Name;
    bool (BluetoothComponent::*Act)();
};

// One row makes one verb without arguments; a new pad action needs only a BluetoothComponent
// method of this signature and a row here.
constexpr PadVerb kPadVerbs[] = {
    {"pad-stroke", &BluetoothComponent::SimPadStroke},
    {"pad-button", &BluetoothComponent::SimPadPressStartStop},
    {"pad-vanish", &BluetoothComponent::SimPadVanish},
    {"pad-return", &BluetoothComponent::SimPadReturn},
};

} // namespace

void RegisterDeviceVerbs(AutomationDriver& driver)
{
    for (const PadVerb& pad : kPadVerbs)
        driver.RegisterVerb(pad.Name, [pad](const Args& args) -> Result {
            if (auto ok = NeedArgs(args, 0, pad.Name); !ok) return ok;
            // A missing Bluetooth component gives the same failure as a backend that refuses the
            // call; the null test has to come first because the member pointer is called through
            // it.
            if (!GameEntry::Bluetooth || !(GameEntry::Bluetooth->*pad.Act)())
                return Fail(std::string(pad.Name) + ": the Bluetooth backend is not \"sim\"");
            return {};
        });
    driver.RegisterVerb("midi-note-on", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 3, "midi-note-on CHANNEL NOTE VELOCITY"); !ok) return ok;
        const auto channel = ParseInt(args[0], 0, 15), note = ParseInt(args[1], 0, 127),
                   velocity = ParseInt(args[2], 0, 127);
        // Tests whether parsing succeeded, not the values, so 0 passes. "midi-note-on 9 38 0" is
        // accepted, and MidiEventHandler treats a velocity of 0 as a note-off; channel 16 fails
        // here.
        if (!channel || !note || !velocity) return Fail("midi-note-on: channel 0-15, note and velocity 0-127");
        World* world = World::Current();
        // Stamped with the World's clock, in seconds, which UsbMidiAndroid::Update also compares
        // against when it releases strokes; without a World the stamp is 0.
        VirtualMidiInput::Shared().NoteOnAt(*channel, *note, *velocity, world ? world->GetClock().Now() : 0.0);
        return {};
    });
    driver.RegisterVerb("midi-note-off", [](const Args& args) -> Result {
        if (auto ok = NeedArgs(args, 2, "midi-note-off CHANNEL NOTE"); !ok) return ok;
        const auto channel = ParseInt(args[0], 0, 15), note = ParseInt(args[1], 0, 127);
        if (!channel || !note) return Fail("midi-note-off: channel 0-15, note 0-127");
        VirtualMidiInput::Shared().NoteOff(*channel, *note);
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
