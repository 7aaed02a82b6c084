/*
 * Drives the Bluetooth component through scanning, connecting, writing, receiving and losing the
 * link, against a simulated central whose requests are recorded. Completions arrive while frames
 * are stepped, so a test makes its call, steps a few frames and then looks at the result. The
 * recorded strings show what was asked of the central; the pad simulator, the events and the
 * captured log show what came of it. Tests about a later phase connect first and clear the
 * recorded calls, so that setup requests do not count.
 */
#include "DeviceFixture.h"

#include "engine/Time.h"
#include "device/pad/PadGattTable.h"
#include "device/pad/PadPeripheral.h"
#include "platform/ble/PadGatt.h"

#include <algorithm>

namespace rp::test {
namespace {

// The device link over the sim central, with the pad simulator and two other peripherals.
class BluetoothComponentTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The capture must exist before Build, which steps the frame in which initialisation is
        // logged.
        mStartLog = std::make_unique<Log::Capture>();
        auto sim = std::make_unique<SimBleCentral>([] { return Time::realtimeSinceStartup(); });
        // Taken before the sim is moved into the recorder, so that tests can still add and remove
        // peripherals; the pointer does not own it.
        mSim = sim.get();
        mPad = std::make_shared<PadPeripheral>(std::make_shared<PadSimulator>());
        mSim->AddPeripheral(mPad);
        // These two have no simulator behind them: one has a name that the filter rejects, the
        // other has no name at all.
        mSim->AddPeripheral(std::make_shared<PadPeripheral>(nullptr, "Other", "00:11:22:33:44:55"));
        mSim->AddPeripheral(std::make_shared<PadPeripheral>(nullptr, "", "00:11:22:33:44:66"));
        Build(std::make_unique<RecordingCentral>(std::move(sim), mCalls));
    }

    // Connecting takes no target of its own: it uses the name and address set here, so this has to
    // come first.
    void Choose()
    {
        mBluetooth->BluetoothName = std::string(kSimPadName);
        mBluetooth->BluetoothAddress = std::string(kSimPadAddress);
    }

    void ConnectPad()
    {
        Choose();
        mBluetooth->Connect(nullptr);
        Frames(3);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(mBluetooth->IsConnected);
    }

    size_t CountCalls(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match only at the start. "Write" therefore
        // counts writes of any payload, while "Subscribe " plus a UUID counts one characteristic.
        return std::count_if(mCalls.begin(), mCalls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

    std::unique_ptr<Log::Capture> mStartLog;
    SimBleCentral* mSim = nullptr;
    std::shared_ptr<PadPeripheral> mPad;
    std::vector<std::string> mCalls;
};

TEST_F(BluetoothComponentTest, StartInitialisesTheCentralAndLogsSuccess)
{
    EXPECT_EQ(mCalls.front(), "Initialize");
    EXPECT_TRUE(mStartLog->Contains(LogLevel::Info, "蓝牙初始化成功"));
    EXPECT_EQ(GameEntry::Bluetooth, mBluetooth);
}

TEST_F(BluetoothComponentTest, ScanPassesOnlyNamesContainingTibu)
{
    std::vector<std::pair<std::string, std::string>> found;
    mBluetooth->Scan([&](std::string address, std::string name) { found.emplace_back(address, name); });
    Frames(3);
    // Stops the test here when the count is wrong, since the next lines index into the list.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, std::string(kSimPadAddress));
    EXPECT_EQ(found[0].second, std::string(kSimPadName));
    mBluetooth->StopScan();
    EXPECT_FALSE(mSim->IsScanning());
}

TEST(BluetoothManagerFilter, FliterNameMatchesSubstringsAndNeverAnEmptyName)
{
    // One matching target is enough. An empty target is contained in every string, so the nameless
    // peripheral needs a rule of its own, which the sixth case pins.
    struct Case {
        const char* Name;
        std::vector<std::string> Targets;
        bool Expected;
    };
    const Case cases[] = {
        {"Tibu-01", {"Tibu"}, true},
        {"Other", {"Tibu"}, false},
        {"My Tibu pad", {"Tibu"}, true},
        {"tibu-01", {"Tibu"}, false}, // the filter is case-sensitive
        {"Other", {""}, true},        // no list given: every name passes
        {"", {""}, false},            // but a peripheral without a name never does
        {"Drum", {"Tibu", "Drum"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(BluetoothManager::FliterName(c.Name, c.Targets), c.Expected) << c.Name;
}

TEST_F(BluetoothComponentTest, ScanWithoutFilterListKeepsEveryNamedPeripheral)
{
    std::vector<std::string> names;
    // Goes past the component, whose own Scan supplies the name filter, and asks the manager
    // without a list. Of the three peripherals only the nameless one is dropped.
    mBluetooth->Manager()->ScanBluetoothDevice([&](std::string, std::string name) { names.push_back(name); });
    Frames(3);
    // Sorted because the order of discovery is not what is being tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Other", "Tibu-Sim"}));
}

TEST_F(BluetoothComponentTest, ConnectCallsBackPerCharacteristicAndSubscribesOnceToReceive)
{
    Log::Capture log;
    Choose();
    // A scan is running when the connection starts, so that the check further down can show that
    // connecting ends it.
    mBluetooth->Scan(nullptr);
    std::vector<bool> connectedAtCall;
    std::vector<std::pair<std::string, std::string>> args;
    // Here the name comes first and the address second, the reverse of the scan callback. Both are
    // strings, so a swap would still compile.
    mBluetooth->Connect([&](std::string name, std::string address) {
        // Sampled inside the callback because the flag changes between calls: it is still false at
        // the first characteristic and true from the second on.
        connectedAtCall.push_back(mBluetooth->IsConnected);
        args.emplace_back(name, address);
    });
    EXPECT_TRUE(args.empty()) << "nothing inside the call";
    Frames(3);

    // Three characteristics (lower-case UUIDs, as BlueZ gives them): three calls, one subscription.
    ASSERT_EQ(connectedAtCall, (std::vector<bool>{false, true, true}));
    for (const auto& a : args) EXPECT_EQ(a, std::make_pair(std::string(kSimPadName), std::string(kSimPadAddress)));
    EXPECT_TRUE(mBluetooth->IsConnected);
    EXPECT_EQ(CountCalls("Subscribe "), 1u);
    EXPECT_EQ(CountCalls("Subscribe " + std::string(kSimPadReceive)), 1u);
    // The request above carried the UUID as it was discovered, while this query uses the pad
    // table's constant; the sim has to take both for the same characteristic.
    EXPECT_TRUE(mSim->IsSubscribed(std::string(kSimPadAddress), std::string(kPadReceiveCharacteristicUuid)));
    EXPECT_FALSE(mSim->IsScanning());
    // One scan ran, yet the stop is requested three times, as many as there are characteristics.
    EXPECT_EQ(CountCalls("StopScan"), 3u);

    // The component logs its connection progress at error level, so these lines mark normal steps
    // and not failures.
    auto errors = log.Texts(LogLevel::Error);
    // Gives a line's index, or the list's size when the line is absent, so a missing "-------- 0"
    // fails the comparison below.
    auto at = [&](const std::string& t) { return std::find(errors.begin(), errors.end(), t) - errors.begin(); };
    EXPECT_LT(at("-------- 0"), at("-------- 1"));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "-------- 3"), 1);
    EXPECT_NE(
        std::find(errors.begin(), errors.end(), std::string(kSimPadService) + "||||" + std::string(kSimPadReceive)),
        errors.end());
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "订阅成功：" + std::string(kSimPadAddress) + "||" + std::string(kSimPadReceive)),
              errors.end());
}

TEST_F(BluetoothComponentTest, ConnectWhileConnectedOnlyLogsTheFirstLine)
{
    ConnectPad();
    mCalls.clear();
    Log::Capture log;
    int calls = 0;
    mBluetooth->Connect([&](std::string, std::string) { ++calls; });
    // Gives a late callback or request time to show up before the checks that there was none.
    Frames(3);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"-------- 0"}));
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(calls, 0);
}

TEST_F(BluetoothComponentTest, DisconnectWhenNotConnectedNeverCallsBack)
{
    Choose();
    int calls = 0;
    mBluetooth->DisConnect([&](std::string) { ++calls; });
    Frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CountCalls("Unsubscribe"), 0u);
    EXPECT_EQ(CountCalls("Disconnect"), 0u);
}

TEST_F(BluetoothComponentTest, DisconnectUnsubscribesThenDisconnectsThenCallsBack)
{
    ConnectPad();
    mCalls.clear();
    std::vector<std::string> messages;
    bool connectedInCallback = false;
    mBluetooth->DisConnect([&](std::string m) {
        messages.push_back(m);
        connectedInCallback = mBluetooth->IsConnected;
    });
    Frames(4);
    // Comparing the whole list pins the order as well as the absence of other requests.
    EXPECT_EQ(mCalls, (std::vector<std::string>{"Unsubscribe " + std::string(kPadReceiveCharacteristicUuid),
                                                "Disconnect " + std::string(kSimPadAddress)}));
    ASSERT_EQ(messages.size(), 1u);
    // Only a non-empty message is required; its wording is left open.
    EXPECT_FALSE(messages[0].empty());
    EXPECT_TRUE(connectedInCallback) << "the flag drops after the caller's callback";
    EXPECT_FALSE(mBluetooth->IsConnected);
    EXPECT_FALSE(mSim->IsConnected(std::string(kSimPadAddress)));
}

TEST_F(BluetoothComponentTest, ShutDownWithAConnectedPadUnsubscribesAndDisconnects)
{
    ConnectPad();
    mCalls.clear();
    // No frame is stepped after this, so both requests have to be made within the shutdown itself.
    mHost->GetWorld().Shutdown();
    EXPECT_EQ(mCalls, (std::vector<std::string>{"Unsubscribe " + std::string(kPadReceiveCharacteristicUuid),
                                                "Disconnect " + std::string(kSimPadAddress)}));
}

TEST_F(BluetoothComponentTest, APadOutOfRangeCountsAsDisconnectedAndConnectsAgainWithoutARestart)
{
    ConnectPad();
    struct Listener {
        int Lost = 0;
        void On(const std::vector<uint8_t>*) { ++Lost; }
    } listener;
    Events().AddEventListener(kLinkLostKey, &listener, &Listener::On);

    // Taking the peripheral out of the sim stands for the pad leaving radio range; the component
    // never asked for a disconnect.
    mSim->RemovePeripheral(std::string(kSimPadAddress));
    Frames(2);
    EXPECT_FALSE(mBluetooth->IsConnected);
    EXPECT_EQ(listener.Lost, 1);
    // Nothing to take down: a disconnect now never calls back.
    int disconnected = 0;
    // The counter is checked again at the end, so a callback kept back and fired after the
    // reconnection would be caught too.
    mBluetooth->DisConnect([&](std::string) { ++disconnected; });

    mSim->AddPeripheral(mPad);
    std::vector<std::string> found;
    mBluetooth->Scan([&](std::string address, std::string) { found.push_back(address); });
    Frames(3);
    ASSERT_EQ(found, std::vector<std::string>{std::string(kSimPadAddress)});
    mCalls.clear();
    ConnectPad();
    // The old subscription went with the link, so the new connection has to subscribe again, and
    // just once.
    EXPECT_EQ(CountCalls("Subscribe"), 1u);
    int written = 0;
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeEnter, [&] { ++written; });
    Frames(2);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(disconnected, 0);
    EXPECT_EQ(listener.Lost, 1);
    // The listener is a local object registered by address, so it has to be removed before the
    // test body ends; TearDown would be too late.
    Events().RemoveEventListener(kLinkLostKey, &listener, &Listener::On);
}

TEST_F(BluetoothComponentTest, MetronomeSetWritesTheFrameAndCompletesCacheActionThenKey6666)
{
    ConnectPad();
    std::vector<std::string> order;
    std::vector<int32_t> cachedBpm;
    // Runs first on completion, before the caller's action and the event.
    mBluetooth->SetCacheWriter([&](Meter meter, Note note, int32_t bpm) {
        order.push_back("cache");
        cachedBpm.push_back(bpm);
        EXPECT_EQ(meter, Meter::ThreeFour);
        EXPECT_EQ(note, Note::Quaver);
    });
    struct Listener {
        std::vector<std::string>* Order;
        bool SawBuffer = false;
        void On(const std::vector<uint8_t>* buffer)
        {
            SawBuffer = buffer != nullptr;
            Order->push_back("6666");
        }
    } listener{&order};
    Events().AddEventListener(kSettingsWrittenKey, &listener, &Listener::On);

    mCalls.clear();
    mBluetooth->MetronomeSet(Meter::ThreeFour, Note::Quaver, 120, [&] { order.push_back("action"); });
    EXPECT_TRUE(order.empty()) << "completion waits for the write";
    Frames(2);
    // The fourth byte is the tempo: 120 is 0x78.
    EXPECT_EQ(mCalls, (std::vector<std::string>{"Write cf03027800"}));
    EXPECT_EQ(order, (std::vector<std::string>{"cache", "action", "6666"}));
    // This event carries no data: its listeners get a null buffer and must allow for it.
    EXPECT_FALSE(listener.SawBuffer);
    EXPECT_EQ(mPad->Pad().MeterValue(), 3);
    EXPECT_EQ(mPad->Pad().Bpm(), 120);

    // A tempo past 255 writes its low 8 bits; the cache keeps the whole value.
    mCalls.clear();
    // 300 is 0x12C, so the frame carries 0x2C, which is 44. A null action is allowed, and the
    // cache is still written.
    mBluetooth->MetronomeSet(Meter::ThreeFour, Note::Quaver, 300, nullptr);
    Frames(2);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"Write cf03022c00"}));
    EXPECT_EQ(cachedBpm, (std::vector<int32_t>{120, 300}));
    Events().RemoveEventListener(kSettingsWrittenKey, &listener, &Listener::On);
}

TEST_F(BluetoothComponentTest, MetronomeCtrlWritesThreeBytesAndCallsBackOnCompletion)
{
    ConnectPad();
    mCalls.clear();
    int done = 0;
    // Exit goes first and Enter second, so the writes must keep their order for the pad to end up
    // in metronome mode.
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeExit, [&] { ++done; });
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeEnter); // no action: nothing to call
    EXPECT_EQ(done, 0);
    Frames(2);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"Write d00600", "Write d00500"}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mPad->Pad().Mode(), PadMode::Metronome);
}

TEST_F(BluetoothComponentTest, WriteThatFailsNeverCompletes)
{
    Choose(); // chosen but never connected
    int done = 0;
    std::vector<std::string> order;
    // The cache writer must stay silent too; otherwise the cache would hold settings the pad never
    // received.
    mBluetooth->SetCacheWriter([&](Meter, Note, int32_t) { order.push_back("cache"); });
    mBluetooth->MetronomeSet(Meter::TwoFour, Note::Crotchet, 90, [&] { ++done; });
    Frames(3);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(order.empty());
}

// Keeps a copy of each buffer, with null stored as empty. Recorders share one order list, so the
// sequence across handlers is visible, and the log line shows where dispatch falls among the
// component's own lines.
struct Recorder {
    std::vector<std::string>* Order;
    std::string Tag;
    std::vector<Bytes> Seen;
    void On(const std::vector<uint8_t>* buffer)
    {
        Order->push_back(Tag);
        Log::Info("handler " + Tag);
        Seen.push_back(buffer ? *buffer : Bytes{});
    }
};

TEST_F(BluetoothComponentTest, ReceivePathLogsDispatchesInOrderThenLogsHex)
{
    std::vector<std::string> order;
    Recorder first{&order, "first"};
    Recorder second{&order, "second"};
    // The key is the frame's first byte: 210 is 0xD2.
    Events().AddEventListener(210, &first, &Recorder::On);
    Events().AddEventListener(210, &second, &Recorder::On);

    Log::Capture log;
    const Bytes frame{0xD2, 0x01, 0x02, 0x05, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00};
    // Called directly, so dispatch happens within the call and no frames are needed.
    mBluetooth->OnReceive(frame);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(first.Seen, std::vector<Bytes>{frame});
    EXPECT_EQ(second.Seen, std::vector<Bytes>{frame});
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.Text);
    EXPECT_EQ(lines, (std::vector<std::string>{"收到新消息", "handler first", "handler second",
                                               "蓝牙收到新数据... : d2010205000a0001000000"}));
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[3].Level, LogLevel::Info);

    // Removing one leaves the other.
    Events().RemoveEventListener(210, &first, &Recorder::On);
    order.clear();
    mBluetooth->OnReceive(frame);
    EXPECT_EQ(order, (std::vector<std::string>{"second"}));
    Events().RemoveEventListener(210, &second, &Recorder::On);
}

TEST_F(BluetoothComponentTest, EmptyNotificationIsDroppedAndShortFramesAreDispatchedAsTheyCame)
{
    std::vector<std::string> order;
    Recorder zero{&order, "zero"};
    Recorder metronome{&order, "metronome"};
    // Listens on key 0, where an empty notification would land if its missing type byte were read
    // as zero.
    Events().AddEventListener(0, &zero, &Recorder::On);
    Events().AddEventListener(210, &metronome, &Recorder::On);
    Log::Capture log;
    mBluetooth->OnReceive({});
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(log.Lines().empty());

    mBluetooth->OnReceive({0xD2, 0x01});
    ASSERT_EQ(metronome.Seen.size(), 1u);
    // With only two bytes, the stroke count comes from the second, and the fields past the end
    // read as zero.
    auto data = ReadMetronomeFrame(metronome.Seen[0]);
    EXPECT_EQ(data.StrokeCount, 1);
    EXPECT_EQ(data.BeatNumber, 0);
    EXPECT_EQ(data.Late, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "蓝牙收到新数据... : d201"));

    // A type without listeners: only the two lines.
    log.Clear();
    // 0xD1 is 209, which has no listener here; the arrival line and the hex line are still logged.
    mBluetooth->OnReceive({0xD1, 1, 2, 3, 4});
    EXPECT_EQ(log.Lines().size(), 2u);
    Events().RemoveEventListener(0, &zero, &Recorder::On);
    Events().RemoveEventListener(210, &metronome, &Recorder::On);
}

TEST_F(BluetoothComponentTest, NotificationsFromThePadReachTheDispatcherOnTheFrameLoop)
{
    ConnectPad();
    std::vector<std::string> order;
    Recorder control{&order, "control"};
    Events().AddEventListener(208, &control, &Recorder::On);
    mPad->Pad().PressStartStop(mPad->Now());
    // The press alone delivers nothing: the notification waits for the frame loop.
    EXPECT_TRUE(order.empty());
    Frames(2);
    ASSERT_EQ(control.Seen.size(), 1u);
    EXPECT_EQ(control.Seen[0], BuildControlFrame(ConrolByte::CtrlMetronomeModeStart));
    Events().RemoveEventListener(208, &control, &Recorder::On);
}

TEST_F(BluetoothComponentTest, WritesWithoutAConnectedPadAreNotSentAndTheLogSaysSoOnceUntilOneConnects)
{
    Log::Capture log;
    int done = 0;
    // This write has no pad chosen and the next has one chosen but not connected. Both fall under
    // the same single warning.
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeEnter, [&] { ++done; });
    Choose(); // chosen but never connected
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeExit, [&] { ++done; });
    Frames(3);
    EXPECT_EQ(CountCalls("Write"), 0u);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "no write failure is reported";
    // Two refused writes, one warning. The connection made next arms the warning again.
    EXPECT_EQ(log.Texts(LogLevel::Warning), (std::vector<std::string>{std::string(kNoPadLogText)}));

    ConnectPad();
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeEnter, [&] { ++done; });
    Frames(2);
    EXPECT_EQ(CountCalls("Write"), 1u);
    EXPECT_EQ(done, 1);

    // Out of range: the next write is not sent either, and the log tells of it once more.
    log.Clear();
    mSim->RemovePeripheral(std::string(kSimPadAddress));
    Frames(2);
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeExit, [&] { ++done; });
    mBluetooth->MetronomeCtrl(ConrolByte::CtrlMetronomeModeExit, [&] { ++done; });
    Frames(2);
    // The recorded calls were not cleared, so this one is the write made while connected.
    EXPECT_EQ(CountCalls("Write"), 1u);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log.Texts(LogLevel::Warning), (std::vector<std::string>{std::string(kNoPadLogText)}));
}

} // namespace
} // namespace rp::test
