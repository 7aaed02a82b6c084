// The whole device link as the screens use it: find the pad, connect, write settings, receive
// graded totals — over the in-process sim backend, and over BlueZ against rhythmpad-padsim on a
// private bus.

#include "DeviceFixture.h"
#include "PrivateBus.h"

#include "device/pad/PadGattTable.h"
#include "device/pad/PadPeripheral.h"
#include "platform/PlatformFactory.h"

#if __has_include("session/DataComponent.h")
#include "session/DataComponent.h"
#define RP_TEST_HAS_SESSION_DATA 1
#endif

#include <chrono>
#include <thread>

namespace rp::test {
namespace {

struct TotalsListener {
    std::vector<MetronomeFrameData> Frames;
    int Controls = 0;
    uint8_t LastControl = 0;
    int SettingsWritten = 0;
    void OnMetronome(const std::vector<uint8_t>* buffer)
    {
        if (buffer) Frames.push_back(ReadMetronomeFrame(*buffer));
    }
    void OnControl(const std::vector<uint8_t>* buffer)
    {
        ++Controls;
        if (buffer) LastControl = ReadControlFrame(*buffer).Command;
    }
    void OnSettingsWritten(const std::vector<uint8_t>*) { ++SettingsWritten; }

    void Listen(BluetoothEvent& events)
    {
        events.AddEventListener(210, this, &TotalsListener::OnMetronome);
        events.AddEventListener(208, this, &TotalsListener::OnControl);
        events.AddEventListener(kSettingsWrittenKey, this, &TotalsListener::OnSettingsWritten);
    }
    void Stop(BluetoothEvent& events)
    {
        events.RemoveEventListener(210, this, &TotalsListener::OnMetronome);
        events.RemoveEventListener(208, this, &TotalsListener::OnControl);
        events.RemoveEventListener(kSettingsWrittenKey, this, &TotalsListener::OnSettingsWritten);
    }
    int Beats() const
    {
        return static_cast<int>(
            std::count_if(Frames.begin(), Frames.end(), [](const auto& f) { return f.StrokeCount == 1; }));
    }
    int Graded() const
    {
        if (Frames.empty()) return 0;
        const auto& last = Frames.back();
        return last.Late + last.OnTime + last.Early + last.Missed;
    }
};

class DeviceLinkTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        Platform::Install(MakeTestPlatform());
#ifdef RP_TEST_HAS_SESSION_DATA
        GameEntry::BindProperty(GameEntry::Data);
#endif
    }

    void BuildWithSessionData()
    {
        mEntry = Node::Create("GameEntry");
        mEntry->AddComponent<GameEntry>();
        Node::Create("Event", mEntry)->AddComponent<EventComponent>();
#ifdef RP_TEST_HAS_SESSION_DATA
        Node::Create("Data", mEntry)->AddComponent<DataComponent>();
#endif
        mBluetooth = Node::Create("Bluetooth", mEntry)->AddComponent<BluetoothComponent>();
        Configure(*mBluetooth);
        Frames(1);
    }

    // Frames until `done`; `realPause` lets a real bus answer between frames.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames, std::chrono::microseconds realPause = {})
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
            if (realPause.count() > 0) std::this_thread::sleep_for(realPause);
        }
        return done();
    }

    // Scan, pick, connect, enter the metronome and write 4/4 crotchets at `bpm`.
    void ConnectAndSet(int bpm, std::chrono::microseconds pause, int maxFrames)
    {
        std::vector<std::pair<std::string, std::string>> found;
        mBluetooth->Scan([&](std::string address, std::string name) { found.emplace_back(address, name); });
        ASSERT_TRUE(FramesUntil([&] { return !found.empty(); }, maxFrames, pause)) << "no pad found";
        EXPECT_EQ(found[0].second, std::string(kSimPadName));
        mBluetooth->BluetoothAddress = found[0].first;
        mBluetooth->BluetoothName = found[0].second;

        int characteristics = 0;
        mBluetooth->Connect([&](std::string, std::string) { ++characteristics; });
        ASSERT_TRUE(FramesUntil([&] { return characteristics == 3; }, maxFrames, pause)) << characteristics;
        EXPECT_TRUE(mBluetooth->IsConnected);

        mListener.Listen(Events());
        int entered = 0, set = 0;
        // The subscription is confirmed a little later; writes do not wait for it.
        FramesUntil([] { return false; }, 5, pause);
        mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeEnter, [&] { ++entered; });
        mBluetooth->MetronomeSet(Meter::FourQuarter, Note::Crotchet, bpm, [&] { ++set; });
        ASSERT_TRUE(FramesUntil([&] { return entered == 1 && set == 1; }, maxFrames, pause));
        EXPECT_EQ(mListener.SettingsWritten, 1);
#ifdef RP_TEST_HAS_SESSION_DATA
        ASSERT_NE(GameEntry::Data, nullptr);
        EXPECT_EQ(GameEntry::Data->Cache()->Meter, Meter::FourQuarter);
        EXPECT_EQ(GameEntry::Data->Cache()->Note, Note::Crotchet);
        EXPECT_EQ(GameEntry::Data->Cache()->Bpm, bpm);
#endif
    }

    void Disconnect(std::chrono::microseconds pause, int maxFrames)
    {
        std::string message;
        mBluetooth->DisConnect([&](std::string m) { message = m; });
        ASSERT_TRUE(FramesUntil([&] { return !message.empty(); }, maxFrames, pause));
        EXPECT_FALSE(mBluetooth->IsConnected);
        mListener.Stop(Events());
    }

    void CheckTotals() const
    {
        ASSERT_FALSE(mListener.Frames.empty());
        // Running totals never go down, and beats count 1 to 4 in a 4/4 bar.
        for (size_t i = 1; i < mListener.Frames.size(); ++i) {
            const auto& a = mListener.Frames[i - 1];
            const auto& b = mListener.Frames[i];
            EXPECT_LE(a.Late, b.Late);
            EXPECT_LE(a.OnTime, b.OnTime);
            EXPECT_LE(a.Early, b.Early);
            EXPECT_LE(a.Missed, b.Missed);
        }
        for (const auto& f : mListener.Frames) {
            EXPECT_GE(f.BeatNumber, 1);
            EXPECT_LE(f.BeatNumber, 4);
        }
    }

    TotalsListener mListener;
};

class SimDeviceLinkTest : public DeviceLinkTest {
protected:
    void Configure(BluetoothComponent& bluetooth) override
    {
        bluetooth.Backend = "sim";
        bluetooth.SimPupilSpreadMs = PupilSpread;
        bluetooth.SimPupilMissProbability = 0.0;
    }
    double PupilSpread = 20.0;
};

TEST_F(SimDeviceLinkTest, FindsTibuSimConnectsWritesSettingsAndReceivesGradedTotals)
{
    BuildWithSessionData();
    ASSERT_NE(mBluetooth->SimPad(), nullptr);
    ConnectAndSet(120, {}, 30);
    Frames(1);
    // The pad in metronome mode starts on its own when settings arrive, and says so.
    EXPECT_EQ(mListener.LastControl, static_cast<uint8_t>(ConrolByte::CtrlMetronomeModeStart));

    mHost->RunFor(10.f);
    // 120 beats a minute for 10 s: 20 beats lit, each one crotchet stroke graded by the pad.
    EXPECT_GE(mListener.Beats(), 20);
    EXPECT_LE(mListener.Beats(), 21);
    EXPECT_GE(mListener.Graded(), 19);
    // A 20 ms spread against a 50 ms on-time tolerance: nearly all on time.
    EXPECT_GE(mListener.Frames.back().OnTime, mListener.Graded() - 2);
    CheckTotals();
    Disconnect({}, 30);
}

class SimHandsTest : public SimDeviceLinkTest {
protected:
    SimHandsTest() { PupilSpread = -1.0; } // no scripted pupil: strokes come from the app
};

TEST_F(SimHandsTest, StrokesFromTheAppAreGradedAndMissedBeatsCounted)
{
    BuildWithSessionData();
    ConnectAndSet(60, {}, 30);
    // The metronome started at the write; a stroke now is on the first beat.
    ASSERT_TRUE(mBluetooth->SimPadStroke());
    // Misses show in the next beat's frame: by the fourth beat, beats 2 and 3 are counted.
    mHost->RunFor(3.05f);
    EXPECT_EQ(mListener.Beats(), 4);
    CheckTotals();
    const auto& last = mListener.Frames.back();
    EXPECT_EQ(last.OnTime, 1);
    EXPECT_EQ(last.Missed, 2);
    EXPECT_EQ(last.Early + last.Late, 0);
    // The stroke's own totals frame does not light a beat.
    bool totalsOnly = std::any_of(mListener.Frames.begin(), mListener.Frames.end(),
                                  [](const MetronomeFrameData& f) { return f.StrokeCount != 1 && f.OnTime == 1; });
    EXPECT_TRUE(totalsOnly);

    ASSERT_TRUE(mBluetooth->SimPadPressStartStop());
    Frames(2);
    EXPECT_EQ(mListener.LastControl, static_cast<uint8_t>(ConrolByte::CtrlMetronomeModeStop));
    Disconnect({}, 30);
}

struct ToleranceCase {
    double OnTimeMs;
    double WindowMs;
    float StrokeAfterBeat;    // seconds
    int OnTime, Late, Missed; // totals shown at the next beat
};

class SimToleranceTest : public SimHandsTest, public ::testing::WithParamInterface<ToleranceCase> {
protected:
    void Configure(BluetoothComponent& bluetooth) override
    {
        SimHandsTest::Configure(bluetooth);
        bluetooth.SimOnTimeMs = GetParam().OnTimeMs;
        bluetooth.SimGradeWindowMs = GetParam().WindowMs;
    }
};

TEST_P(SimToleranceTest, TolerancesAreSettingsOfTheSimPad)
{
    const auto& c = GetParam();
    BuildWithSessionData();
    ConnectAndSet(60, {}, 30);
    mHost->Step(c.StrokeAfterBeat);
    mBluetooth->SimPadStroke();
    mHost->RunFor(1.05f - c.StrokeAfterBeat); // to just past the second beat
    ASSERT_FALSE(mListener.Frames.empty());
    const auto& last = mListener.Frames.back();
    EXPECT_EQ(last.OnTime, c.OnTime);
    EXPECT_EQ(last.Late, c.Late);
    EXPECT_EQ(last.Missed, c.Missed);
}

INSTANTIATE_TEST_SUITE_P(
    Grading, SimToleranceTest,
    ::testing::Values(ToleranceCase{50, 150, 0.03f, 1, 0, 0},  // within the default on-time tolerance
                      ToleranceCase{10, 150, 0.03f, 0, 1, 0},  // a tighter one makes it late
                      ToleranceCase{10, 20, 0.03f, 0, 0, 1})); // outside the window: the beat is missed

class BlueZDeviceLinkTest : public DeviceLinkTest {
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        mBus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(mBus->Ok());
        mPadsim =
            std::make_unique<PadsimProcess>(mBus->Address(), std::vector<std::string>{"--pupil", "--spread", "10"});
        ASSERT_TRUE(mPadsim->Ready());
    }
    void TearDown() override
    {
        DeviceLinkTest::TearDown();
        mPadsim.reset();
        mBus.reset();
    }
    void Configure(BluetoothComponent& bluetooth) override
    {
        bluetooth.Backend = "bluez";
        bluetooth.BusAddress = mBus->Address();
    }

    std::unique_ptr<PrivateBus> mBus;
    std::unique_ptr<PadsimProcess> mPadsim;
};

TEST_F(BlueZDeviceLinkTest, FindsTibuSimConnectsWritesSettingsAndReceivesGradedTotals)
{
    Log::Capture log;
    BuildWithSessionData();
    constexpr auto kPause = std::chrono::milliseconds(2);
    constexpr int kMaxFrames = 5000; // a guard against a hang, ~10 s of real time
    ASSERT_TRUE(FramesUntil([&] { return log.Contains(LogLevel::Info, "蓝牙初始化成功"); }, kMaxFrames, kPause));
    ConnectAndSet(240, kPause, kMaxFrames);
    ASSERT_TRUE(FramesUntil([&] { return mListener.Beats() >= 4 && mListener.Graded() >= 3; }, kMaxFrames, kPause));
    CheckTotals();
    EXPECT_GE(mListener.Frames.back().OnTime, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "订阅成功："));
    Disconnect(kPause, kMaxFrames);
    EXPECT_EQ(log.Count(LogLevel::Error) > 0, true);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "BLE")) << "no failure on the way";
}

} // namespace
} // namespace rp::test
