// The connect-and-practise path over the BlueZ backend: rhythmpad-padsim publishes the pad on a
// private D-Bus bus, the app finds it on the device screen, connects, and practises with it.

#include "PracticeApp.h"

#include "../device/PrivateBus.h"
#include "device/BluetoothComponent.h"
#include "network/protos/GameProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "practice/MetronomeFormType.h"
#include "practice/PracticeSession.h"
#include "practice/UIBluetoothForm.h"
#include "practice/UIMetronomeForm.h"
#include "ui/UIFormId.h"

namespace rp::test {
namespace {

class BlueZPracticeTest : public PracticeApp {
protected:
    void SetUp() override
    {
        mBus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(mBus->Ok()) << "dbus-daemon did not start";
        mPadsim = std::make_unique<PadsimProcess>(mBus->Address());
        ASSERT_TRUE(mPadsim->Ready()) << "rhythmpad-padsim did not come up";
        PracticeApp::SetUp();
    }

    void TearDown() override
    {
        PracticeApp::TearDown();
        mPadsim.reset();
        mBus.reset();
    }

    std::string BluetoothSettings() const override
    {
        return R"({"Backend": "bluez", "BusAddress": ")" + mBus->Address() + R"("})";
    }

    // The bus answers on the machine's clock: frames wait a little for it.
    bool WaitReal(const std::function<bool()>& done, double seconds = 10.0)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            App->StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::unique_ptr<PrivateBus> mBus;
    std::unique_ptr<PadsimProcess> mPadsim;
};

TEST_F(BlueZPracticeTest, ThePadOnTheBusIsFoundConnectedAndPractisedWith)
{
    Open(UIFormId::UIBluetooth);
    auto* screen = OpenForm<UIBluetoothForm>(UIFormId::UIBluetooth);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(WaitReal([&] { return screen->ListedAddresses().size() == 1; })) << "Tibu-Sim was not listed";
    Step(0.1f);
    EXPECT_EQ(TextOf("UIBluetoothForm/GoList/Viewport/Content/UIEquipItem/TxtName"), "Tibu-Sim:C0:DE:5A:D0:00:01");
    Click("UIBluetoothForm/GoList/Viewport/Content/UIEquipItem");
    ASSERT_TRUE(WaitReal([] { return GameEntry::Bluetooth->IsConnected; })) << "not connected";
    Step(0.1f);
    EXPECT_TRUE(IsActive("UIBluetoothForm/GoSearched"));
    GameEntry::UI->HideUIForm(UIFormId::UIBluetooth);

    Open(UIFormId::UIMetronome, &practice::TrainerParams(static_cast<int32_t>(MetronomeFormType::Metronome)));
    auto* trainer = OpenForm<UIMetronomeForm>(UIFormId::UIMetronome);
    ASSERT_NE(trainer, nullptr);
    // The pad took the opening writes (the clock runs) and lights beats with its totals.
    ASSERT_TRUE(WaitReal([&] { return trainer->isStart; })) << "the settings were not written";
    mPadsim->Command("stroke");
    ASSERT_TRUE(WaitReal([&] { return trainer->Right() + trainer->Late() + trainer->Early() + trainer->Miss() > 0; }))
        << "no totals from the pad";
    EXPECT_FALSE(IsActive("UIMetronomeForm/GoReady"));

    // Seventy seconds on the app's clock, then the exercise is reported.
    Step(70.f);
    GameEntry::UI->CloseUIForm(trainer);
    ASSERT_TRUE(WaitReplies());
    std::string inner = Call([this](std::function<void(const std::string&)> done) {
        GameRecordpracticeProto proto;
        proto.UserId = UserId;
        proto.Count = 5;
        proto.Send([done](HttpCallBackArgs& a) { RetValue::Pass(a, [done](const auto& v) { done(v.value_or("")); }); });
    });
    int32_t seconds = 0;
    RetGameRecordpracticeProto::GetEntity(inner, [&](const RetGameRecordpracticeProto& r) {
        if (r.RecordList && !r.RecordList->empty()) seconds = r.RecordList->front().RecordTime;
    });
    EXPECT_GE(seconds, 70);

    // A pad that goes out of range shows as disconnected.
    mPadsim->Command("vanish");
    EXPECT_TRUE(WaitReal([] { return !GameEntry::Bluetooth->IsConnected; }));
}

} // namespace
} // namespace rp::test
