/*
 * Runs text commands through an AutomationDriver and checks what they do to a simulated pad and a
 * virtual MIDI input. SetUp registers the device verbs on the driver, a test calls Build, and
 * RunLine then takes a command or returns an error. The backend name goes from the Backend field
 * through Configure to the Bluetooth component, so a test that wants another one sets it before
 * Build. MIDI notes are checked at the far end, by a listener on the common event.
 */
#include "DeviceFixture.h"

#include "device/BridgeMidiAndroid.h"
#include "device/DeviceVerbs.h"
#include "device/UsbComponent.h"
#include "device/midi/UsbMidiLibrary.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/UISystem.h"
#include "framework/BaseParams.h"
#include "framework/GameEventId.h"
#include "device/pad/PadPeripheral.h"

namespace rp::test {
namespace {

class DeviceVerbsTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        GameEntry::BindProperty(GameEntry::UsbComponent);
        // Reached through Shared(), so it is cleared here and again in TearDown to keep one test's
        // instruments out of the next.
        VirtualMidiInput::Shared().Clear();
        mUi = std::make_unique<UISystem>(mHost->GetWorld());
        mDriver = std::make_unique<AutomationDriver>(*mHost, *mUi);
        RegisterDeviceVerbs(*mDriver);
    }
    void TearDown() override
    {
        // The driver was built on the host and the UI, so it goes first; the world shuts down
        // while the UI system built on it still exists.
        mDriver.reset();
        if (mHost) mHost->GetWorld().Shutdown();
        mUi.reset();
        UsbMidiLibrary::Uninstall(BridgeMidiAndroid::PluginName);
        VirtualMidiInput::Shared().Clear();
        DeviceTest::TearDown();
    }
    void Configure(BluetoothComponent& bluetooth) override
    {
        bluetooth.Backend = Backend;
        bluetooth.SimPupilSpreadMs = -1;
        auto* usb = Node::Create("UsbComponent", mEntry)->AddComponent<UsbComponent>();
        usb->MidiBackend = "virtual";
    }

    std::string Backend = "sim";
    std::unique_ptr<UISystem> mUi;
    std::unique_ptr<AutomationDriver> mDriver;
};

TEST_F(DeviceVerbsTest, PadStrokeAndButtonPlayTheSimPad)
{
    Build();
    ASSERT_NE(mBluetooth->SimPad(), nullptr);
    auto& pad = mBluetooth->SimPad()->Pad();
    ASSERT_TRUE(mDriver->RunLine("pad-button").has_value());
    EXPECT_TRUE(pad.Running());
    ASSERT_TRUE(mDriver->RunLine("pad-stroke").has_value());
    EXPECT_EQ(pad.Totals().OnTime, 1);
    // A word too many is an error, not ignored.
    EXPECT_FALSE(mDriver->RunLine("pad-stroke now").has_value());
}

TEST_F(DeviceVerbsTest, PadVerbsSaySoWithoutASimPad)
{
    Backend = "bluez";
    BluetoothComponent::SetCentralFactory([](BluetoothComponent&) {
        return std::make_unique<SimBleCentral>([] { return 0.0; }); // a central, but no pad of ours
    });
    Build();
    auto result = mDriver->RunLine("pad-stroke");
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("sim"), std::string::npos) << result.error();
}

TEST_F(DeviceVerbsTest, MidiVerbsDriveTheVirtualInput)
{
    Build();
    std::vector<std::tuple<int, int, int>> notes;
    struct Listener {
        std::vector<std::tuple<int, int, int>>* Notes;
        void On(const EventUserData& data)
        {
            if (auto* p = data.Params()) Notes->emplace_back(p->IntParam1, p->IntParam2, p->IntParam3);
        }
    } listener{&notes};
    GameEntry::Event->CommonEvent->AddEventListener(GameEventId::GameMidiEventNoteOn, &listener, &Listener::On);
    ASSERT_TRUE(mDriver->RunLine("midi-attach \"Drum Kit\"").has_value());
    ASSERT_TRUE(mDriver->RunLine("midi-note-on 9 38 100").has_value());
    ASSERT_TRUE(mDriver->RunLine("step 0.05").has_value());
    EXPECT_EQ(notes, (std::vector<std::tuple<int, int, int>>{{9, 38, 100}}));
    EXPECT_EQ(GameEntry::UsbComponent->count, 1);

    // Each line breaks one rule: channel 16 is past 15, note 128 is past 127, x is no number, and
    // the last has no velocity.
    for (const char* bad :
         {"midi-note-on 16 38 100", "midi-note-on 9 128 1", "midi-note-on 9 x 1", "midi-note-on 9 38"})
        EXPECT_FALSE(mDriver->RunLine(bad).has_value()) << bad;
    // The listener lives on this test's stack, so it must be unregistered before the test returns.
    GameEntry::Event->CommonEvent->RemoveEventListener(GameEventId::GameMidiEventNoteOn, &listener, &Listener::On);
}

} // namespace
} // namespace rp::test
