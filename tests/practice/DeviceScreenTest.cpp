// The device screen in the whole app with the simulated pad: scan, connect by a tap, the connected
// pad, the test frame, disconnect, a pad that goes out of range, and connecting it again.

#include "PracticeApp.h"

#include "device/BluetoothComponent.h"
#include "device/pad/PadPeripheral.h"
#include "engine/Log.h"
#include "framework/BaseParams.h"
#include "practice/MetronomeFormType.h"
#include "practice/UIBluetoothForm.h"
#include "practice/UIMetronomeForm.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIFormId.h"
#include "ui/forms/UIDialogForm.h"

namespace rp::test {
namespace {

const std::string kPad = "Tibu-Sim:C0:DE:5A:D0:00:01";

class DeviceScreenTest : public PracticeApp {
protected:
    UIBluetoothForm* OpenScreen()
    {
        Open(UIFormId::UIBluetooth);
        return OpenForm<UIBluetoothForm>(UIFormId::UIBluetooth);
    }

    // Waits for the scan to list the pad, then taps it.
    void TapThePad(UIBluetoothForm& form)
    {
        ASSERT_TRUE(StepUntil([&] { return form.ListedAddresses().size() == 1; }, 3.f)) << "the pad was not listed";
        Step(0.1f); // the new item's first frame
        Click("UIBluetoothForm/GoList/Viewport/Content/UIEquipItem");
        ASSERT_TRUE(StepUntil([] { return GameEntry::Bluetooth->IsConnected; }, 3.f));
        Step(0.1f);
    }
};

TEST_F(DeviceScreenTest, TappingTheListedPadConnectsItAndTheScreenShowsItUntilDisconnected)
{
    UIBluetoothForm* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsActive("UIBluetoothForm/GoSearching"));
    EXPECT_FALSE(IsActive("UIBluetoothForm/GoSearched"));
    ASSERT_TRUE(StepUntil([&] { return form->ListedAddresses().size() == 1; }, 3.f));
    EXPECT_EQ(TextOf("UIBluetoothForm/GoList/Viewport/Content/UIEquipItem/TxtName"), kPad);
    ASSERT_NO_FATAL_FAILURE(TapThePad(*form));
    EXPECT_FALSE(IsActive("UIBluetoothForm/GoSearching"));
    EXPECT_FALSE(IsActive("UIBluetoothForm/GoList"));
    EXPECT_TRUE(IsActive("UIBluetoothForm/GoSearched"));
    EXPECT_EQ(TextOf("UIBluetoothForm/GoSearched/Card/TxtEquip"), kPad);
    EXPECT_EQ(GameEntry::Bluetooth->BluetoothName, "Tibu-Sim");

    // The test frame reaches the pad: it now plays 1/4, crotchet, 60.
    {
        Log::Capture log;
        PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
        pad.Receive(std::vector<uint8_t>{0xCF, 3, 2, 120, 0}, 0);
        Click("UIBluetoothForm/GoSearched/BtnTest");
        Step(0.2f);
        EXPECT_TRUE(log.Contains(LogLevel::Info, " 发送成功 "));
        EXPECT_EQ(pad.MeterValue(), 1);
        EXPECT_EQ(pad.Bpm(), 60);
        // The pupil is told, not only the log.
        EXPECT_EQ(TextOf("UITipForm/Toast/TxtContent"), "测试指令已发送，练习垫会有反应");
    }

    // Reopened while connected: nothing listed, the connected pad shown.
    GameEntry::UI->HideUIForm(UIFormId::UIBluetooth);
    Step(0.2f);
    form = OpenScreen();
    Step(1.f);
    EXPECT_TRUE(form->ListedAddresses().empty());
    EXPECT_TRUE(IsActive("UIBluetoothForm/GoSearched"));

    Click("UIBluetoothForm/GoSearched/BtnDisConnected");
    ASSERT_TRUE(StepUntil([] { return !GameEntry::Bluetooth->IsConnected; }, 2.f));
    Step(0.1f);
    EXPECT_TRUE(IsActive("UIBluetoothForm/GoSearching"));
    EXPECT_FALSE(IsActive("UIBluetoothForm/GoSearched"));
    // Searching again finds the pad again.
    EXPECT_TRUE(StepUntil([&] { return form->ListedAddresses().size() == 1; }, 3.f));
}

TEST_F(DeviceScreenTest, APadOutOfRangeShowsAsDisconnectedAndConnectsAgainWithoutARestart)
{
    UIBluetoothForm* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_NO_FATAL_FAILURE(TapThePad(*screen));
    GameEntry::UI->HideUIForm(UIFormId::UIBluetooth);
    BaseParams params;
    params.SetInt(static_cast<int32_t>(MetronomeFormType::Metronome));
    Open(UIFormId::UIMetronome, &params);
    auto* trainer = OpenForm<UIMetronomeForm>(UIFormId::UIMetronome);
    ASSERT_NE(trainer, nullptr);
    ASSERT_TRUE(StepUntil([&] { return trainer->isStart; }, 2.f));
    EXPECT_FALSE(IsActive("UIMetronomeForm/GoDisconnected"));

    ASSERT_TRUE(GameEntry::Bluetooth->SimPadVanish());
    Step(0.2f);
    EXPECT_FALSE(GameEntry::Bluetooth->IsConnected);
    EXPECT_TRUE(IsActive("UIMetronomeForm/GoDisconnected"));
    EXPECT_FALSE(trainer->isStart) << "the exercise stops with the link";
    EXPECT_TRUE(IsActive("UIMetronomeForm/Buttons/GoStart"));
    GameEntry::UI->HideUIForm(UIFormId::UIMetronome);

    // The device screen searches; the pad comes back in range and is connected anew.
    screen = OpenScreen();
    EXPECT_TRUE(IsActive("UIBluetoothForm/GoSearching"));
    Step(1.f);
    EXPECT_TRUE(screen->ListedAddresses().empty());
    ASSERT_TRUE(GameEntry::Bluetooth->SimPadReturn());
    ASSERT_NO_FATAL_FAILURE(TapThePad(*screen));
    EXPECT_TRUE(IsActive("UIBluetoothForm/GoSearched"));
    GameEntry::UI->HideUIForm(UIFormId::UIBluetooth);

    // The trainer works with it as before.
    Open(UIFormId::UIMetronome, &params);
    trainer = OpenForm<UIMetronomeForm>(UIFormId::UIMetronome);
    ASSERT_NE(trainer, nullptr);
    EXPECT_TRUE(StepUntil([] { return GameEntry::Bluetooth->SimPad()->Pad().Running(); }, 2.f));
    EXPECT_TRUE(StepUntil([&] { return trainer->isStart; }, 2.f));
    EXPECT_FALSE(IsActive("UIMetronomeForm/GoDisconnected"));
}

TEST_F(DeviceScreenTest, AnAccountWithoutABoundPadIsAskedForThePadsCodeWhenSomethingCanBindIt)
{
    GameEntry::Data->User()->AccountEntity.IsBind = false;
    const auto saved = GameEntry::Context().DialogSteps.Bind;
    // No bind step: no dialog that could never be left.
    GameEntry::Context().DialogSteps.Bind = nullptr;
    UIBluetoothForm* form = OpenScreen();
    const auto& asked = GameEntry::UI->RequestedForms();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), UIFormId::UIDialog), 0);
    EXPECT_TRUE(StepUntil([&] { return form->ListedAddresses().size() == 1; }, 3.f));
    GameEntry::UI->HideUIForm(UIFormId::UIBluetooth);
    Step(0.2f);

    GameEntry::Context().DialogSteps.Bind = [](UIDialogForm&, const std::string&) {};
    OpenScreen();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), UIFormId::UIDialog), 1);
    EXPECT_TRUE(IsOpen(UIFormId::UIDialog));
    GameEntry::Context().DialogSteps.Bind = saved;
}

} // namespace
} // namespace rp::test
