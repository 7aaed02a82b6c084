// The BlueZ central against rhythmpad-padsim on a private bus: the real D-Bus protocol, the
// real object manager, signals and method replies, pumped from the test's own loop.

#include "../PrivateBus.h"
#include "device/pad/PadGattTable.h"
#include "platform/ble/BlueZBleCentral.h"
#include "platform/ble/PadFrames.h"
#include "platform/ble/PadGatt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace rp {
namespace {

using test::PadsimProcess;
using test::PrivateBus;
using test::PumpUntil;

const std::string kService(kPadServiceUuid);
const std::string kSend(kPadSendCharacteristicUuid);
const std::string kReceive(kPadReceiveCharacteristicUuid);
const std::string kAddress(kSimPadAddress);

// A test gets a bus of its own and decides itself whether a simulator joins it. Callbacks run
// inside the central's Pump, so an answer cannot arrive without pumping, and the helpers below
// need MakeCentral to have run.
class BlueZCentralTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mBus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(mBus->Ok()) << "dbus-daemon did not start";
    }

    void TearDown() override
    {
        // The central and the simulator are clients of the bus, so both go before it. The central
        // goes first and does not see the simulator leave.
        mCentral.reset();
        mPadsim.reset();
        mBus.reset();
    }

    // An ASSERT in a helper returns from the helper alone. The test body goes on with its next
    // line, though the failure is recorded.
    void StartPadsim(std::vector<std::string> extra = {})
    {
        mPadsim = std::make_unique<PadsimProcess>(mBus->Address(), std::move(extra));
        ASSERT_TRUE(mPadsim->Ready()) << "rhythmpad-padsim did not come up";
    }

    void MakeCentral(const std::string& address)
    {
        mCentral = std::make_unique<BlueZBleCentral>(address);
        // The list grows for the whole test, so a check for an exact number of lines counts
        // everything since this point.
        mCentral->SetErrorLog([this](std::string_view e) { mErrors.emplace_back(e); });
    }

    // Returns whether done came true within the given seconds; a timeout is a plain false, not a
    // failure.
    bool Pump(const std::function<bool()>& done, double seconds = 10.0)
    {
        return PumpUntil([this] { mCentral->Pump(); }, done, seconds);
    }

    // A few frames' worth of pumping, for "nothing more happens" checks.
    void Settle(int pumps = 50)
    {
        for (int i = 0; i < pumps; ++i) {
            mCentral->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void InitializeOk()
    {
        // The wait ends on either answer, so a refusal fails at once with its text instead of
        // after the ten second timeout.
        int ok = 0;
        std::string error;
        mCentral->Initialize([&] { ++ok; }, [&](const std::string& e) { error = e; });
        ASSERT_TRUE(Pump([&] { return ok > 0 || !error.empty(); })) << "no answer to initialise";
        ASSERT_EQ(ok, 1) << error;
    }

    void ScanForPad()
    {
        bool found = false;
        // The callback writes to a local by reference, so the scan has to be stopped before this
        // function returns and a later pump runs. Address and name must both match, since a device
        // can be reported first without its name.
        mCentral->StartScan([&](const std::string& address, const std::string& name) {
            if (address == kAddress && name == kSimPadName) found = true;
        });
        ASSERT_TRUE(Pump([&] { return found; })) << "Tibu-Sim not found";
        mCentral->StopScan();
    }

    std::vector<std::tuple<std::string, std::string, std::string>> ConnectPad()
    {
        std::vector<std::tuple<std::string, std::string, std::string>> found;
        mCentral->Connect(kAddress, [&](const std::string& a, const std::string& s, const std::string& c) {
            found.emplace_back(a, s, c);
        });
        // The result is not checked: on a timeout the list is empty and the caller's size check
        // fails. The wait ends at the first report, so callers that expect three rely on the
        // central handing over all characteristics together.
        Pump([&] { return !found.empty(); });
        return found;
    }

    // The vector is held by reference for as long as the subscription lives, so it has to outlast
    // the last pump. The tests keep it as a local of the test body, and TearDown does not pump.
    void Subscribe(std::vector<Bytes>& received)
    {
        int subscribed = 0;
        mCentral->Subscribe(
            kAddress, kService, kReceive, [&](const std::string&, const std::string&) { ++subscribed; },
            [&received](const std::string&, const std::string&, const std::vector<uint8_t>& data) {
                received.push_back(data);
            });
        ASSERT_TRUE(Pump([&] { return subscribed > 0; })) << "no subscription";
    }

    bool Write(const Bytes& frame, bool withResponse = true)
    {
        // Completion is awaited with and without a response. A write that fails gets no callback,
        // so it shows here as false after ten seconds.
        int done = 0;
        mCentral->Write(kAddress, kService, kSend, frame, withResponse, [&](const std::string&) { ++done; });
        return Pump([&] { return done > 0; });
    }

    std::unique_ptr<PrivateBus> mBus;
    std::unique_ptr<PadsimProcess> mPadsim;
    std::unique_ptr<BlueZBleCentral> mCentral;
    std::vector<std::string> mErrors;
};

TEST_F(BlueZCentralTest, ScanConnectSubscribeWriteReceiveAndDisconnect)
{
    StartPadsim();
    MakeCentral(mBus->Address());
    InitializeOk();
    ScanForPad();

    auto found = ConnectPad();
    // The three are the send and receive characteristics and the manufacturer name, looked up one
    // by one below; their order is left open.
    ASSERT_EQ(found.size(), 3u) << "every characteristic of every service";
    std::vector<std::string> characteristics;
    for (const auto& [address, service, characteristic] : found) {
        EXPECT_EQ(address, kAddress);
        characteristics.push_back(characteristic);
    }
    EXPECT_NE(std::find(characteristics.begin(), characteristics.end(), std::string(kSimPadSend)),
              characteristics.end());
    EXPECT_NE(std::find(characteristics.begin(), characteristics.end(), std::string(kSimPadReceive)),
              characteristics.end());
    EXPECT_NE(std::find(characteristics.begin(), characteristics.end(), std::string(kManufacturerNameCharacteristic)),
              characteristics.end());

    std::vector<Bytes> received;
    Subscribe(received);

    ASSERT_TRUE(Write(BuildControlFrame(ConrolByte::CtrlMetronomeModeEnter)));
    // At 240 beats a minute a beat comes every 60 / 240 = 0.25 seconds, which keeps the waits for
    // beats short.
    ASSERT_TRUE(Write(BuildSettingFrame(Meter::FourQuarter, Note::Crotchet, 240), false));
    // The pad echoes the setting, starts on its own and lights beats with running totals.
    auto has = [&](uint8_t type) {
        return std::any_of(received.begin(), received.end(), [type](const Bytes& f) { return FrameType(f) == type; });
    };
    ASSERT_TRUE(Pump([&] { return has(210); })) << "no metronome frame";
    // The wait above stopped at a metronome frame, so the echo of the setting must have arrived by
    // then.
    auto echo = std::find_if(received.begin(), received.end(), [](const Bytes& f) { return FrameType(f) == 207; });
    ASSERT_NE(echo, received.end());
    auto setting = ReadSettingFrame(*echo);
    EXPECT_EQ(setting.Meter, 4);
    EXPECT_EQ(setting.Note, 1);
    EXPECT_EQ(setting.Bpm, 240);
    auto beat = std::find_if(received.begin(), received.end(), [](const Bytes& f) { return FrameType(f) == 210; });
    EXPECT_EQ(ReadMetronomeFrame(*beat).StrokeCount, 1);
    EXPECT_EQ(ReadMetronomeFrame(*beat).BeatNumber, 1);

    int unsubscribed = 0;
    mCentral->Unsubscribe(kAddress, kService, kReceive, [&](const std::string&) { ++unsubscribed; });
    ASSERT_TRUE(Pump([&] { return unsubscribed > 0; }));
    // The first Settle lets frames already under way come in before the count is taken. The second
    // lasts at least 300 ms, longer than the 250 ms between beats, so a beat that still got
    // through would show.
    Settle();
    size_t after = received.size();
    Settle(300); // beats go on at 4 a second; none may arrive now
    EXPECT_EQ(received.size(), after);

    std::string message;
    mCentral->Disconnect(kAddress, [&](const std::string& m) { message = m; });
    ASSERT_TRUE(Pump([&] { return !message.empty(); }));
    // gtest evaluates the streamed message when the expectation fails, so front() is reached with
    // at least one entry in the list.
    EXPECT_TRUE(mErrors.empty()) << mErrors.front();
    EXPECT_EQ(unsubscribed, 1);
}

TEST_F(BlueZCentralTest, DeviceSeenBeforeItsNameIsReportedAgainWithTheName)
{
    StartPadsim({"--name-after", "0.1"});
    MakeCentral(mBus->Address());
    InitializeOk();
    std::vector<std::pair<std::string, std::string>> found;
    mCentral->StartScan([&](const std::string& a, const std::string& n) { found.emplace_back(a, n); });
    // Waits for the report that carries a name; the Settle after it gives a third report time to
    // show, and exactly two are accepted.
    ASSERT_TRUE(Pump([&] { return !found.empty() && !found.back().second.empty(); }));
    Settle();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], std::make_pair(kAddress, std::string()));
    EXPECT_EQ(found[1], std::make_pair(kAddress, std::string(kSimPadName)));
}

TEST_F(BlueZCentralTest, CallbacksRunOnlyInsidePump)
{
    StartPadsim();
    MakeCentral(mBus->Address());
    int ok = 0;
    // No error callback is given, so a failed initialise would show as a timeout of the last wait.
    mCentral->Initialize([&] { ++ok; }, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ok, 0) << "no thread may call back behind the frame loop's back";
    ASSERT_TRUE(Pump([&] { return ok > 0; }));
}

TEST_F(BlueZCentralTest, NoBlueZOnTheBusAndNoBusAtAllAreErrorsWithTheirText)
{
    // No simulator on the bus: nobody owns org.bluez.
    MakeCentral(mBus->Address());
    std::vector<std::string> initErrors;
    mCentral->Initialize([] { ADD_FAILURE() << "initialised without BlueZ"; },
                         [&](const std::string& e) { initErrors.push_back(e); });
    ASSERT_TRUE(Pump([&] { return !initErrors.empty(); }));
    // Pumping on after the first error gives a second one, or a late success, time to arrive.
    Settle();
    ASSERT_EQ(initErrors.size(), 1u);
    EXPECT_NE(initErrors[0].find("org.bluez"), std::string::npos) << initErrors[0];
    EXPECT_TRUE(mErrors.empty()) << "the error callback carries it; no second line";
    // Later calls say so once and never call back.
    size_t before = mErrors.size();
    // Three scans and one connect may add two lines at most, so a repeated failure is not logged
    // per call.
    for (int i = 0; i < 3; ++i) mCentral->StartScan([](const std::string&, const std::string&) { ADD_FAILURE(); });
    mCentral->Connect(kAddress, [](const std::string&, const std::string&, const std::string&) { ADD_FAILURE(); });
    Settle();
    EXPECT_LE(mErrors.size(), before + 2);

    auto unreachable = std::make_unique<BlueZBleCentral>("unix:path=/nonexistent/rhythmpad-bus");
    std::string error;
    unreachable->Initialize(nullptr, [&](const std::string& e) { error = e; });
    // A single pump has to be enough: an address that cannot be reached is reported without a
    // wait.
    unreachable->Pump();
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(unreachable->HasBus());
}

TEST_F(BlueZCentralTest, BlueZWithoutAdapterFailsInitialiseAndScansSayItOnce)
{
    StartPadsim({"--no-adapter"});
    MakeCentral(mBus->Address());
    std::vector<std::string> initErrors;
    mCentral->Initialize([] { ADD_FAILURE() << "initialised without an adapter"; },
                         [&](const std::string& e) { initErrors.push_back(e); });
    ASSERT_TRUE(Pump([&] { return !initErrors.empty(); }));
    EXPECT_NE(initErrors[0].find("adapter"), std::string::npos) << initErrors[0];
    for (int i = 0; i < 5; ++i) {
        mCentral->StartScan([](const std::string&, const std::string&) { ADD_FAILURE(); });
        mCentral->StopScan();
    }
    Settle();
    // The failed initialise and the five scans together leave one line.
    EXPECT_EQ(mErrors.size(), 1u);
    EXPECT_FALSE(mCentral->IsScanning());
}

TEST_F(BlueZCentralTest, WritesToMissingCharacteristicsFailOnceWithoutCallback)
{
    StartPadsim();
    MakeCentral(mBus->Address());
    InitializeOk();
    ScanForPad();
    ASSERT_EQ(ConnectPad().size(), 3u);
    int done = 0;
    // The two writes fail in the order they are made: the unknown characteristic gives the first
    // line and the refused write the second, which is why the text check below looks at the second
    // entry.
    mCentral->Write(kAddress, kService, "28DF00FF-1E08-40D4-A9BF-BE735AD51816", {1, 2}, true,
                    [&](const std::string&) { ++done; });
    // The receive characteristic takes no writes: BlueZ's error comes back as a log line.
    mCentral->Write(kAddress, kService, kReceive, {208, 4, 0}, true, [&](const std::string&) { ++done; });
    ASSERT_TRUE(Pump([&] { return mErrors.size() >= 2; }));
    Settle();
    EXPECT_EQ(done, 0);
    EXPECT_NE(mErrors[1].find("NotPermitted"), std::string::npos) << mErrors[1];
}

TEST_F(BlueZCentralTest, VanishedDeviceLeavesNoSubscriptionAndDisconnectStillCompletes)
{
    StartPadsim();
    MakeCentral(mBus->Address());
    InitializeOk();
    ScanForPad();
    ASSERT_EQ(ConnectPad().size(), 3u);
    std::vector<Bytes> received;
    Subscribe(received);
    std::vector<std::string> lost;
    mCentral->SetLinkLost([&](const std::string& address) { lost.push_back(address); });

    mPadsim->Command("vanish");
    ASSERT_TRUE(Pump([&] { return !lost.empty(); })) << "the dropped link was not reported";
    // Pumping on for at least 200 ms gives a second report of the same loss time to show up.
    Settle(200);
    EXPECT_EQ(lost, std::vector<std::string>{kAddress}) << "once, with the address the caller gave";
    int writes = 0;
    mCentral->Write(kAddress, kService, kSend, BuildControlFrame(ConrolByte::CtrlMetronomeModeStop), true,
                    [&](const std::string&) { ++writes; });
    Settle();
    EXPECT_EQ(writes, 0);
    ASSERT_FALSE(mErrors.empty());
    // The number and order of the lines are left open; it is enough that one of them names the
    // address.
    bool saidGone = std::any_of(mErrors.begin(), mErrors.end(),
                                [](const std::string& e) { return e.find(kAddress) != std::string::npos; });
    EXPECT_TRUE(saidGone);

    int unsubscribed = 0;
    std::string disconnected;
    mCentral->Unsubscribe(kAddress, kService, kReceive, [&](const std::string&) { ++unsubscribed; });
    mCentral->Disconnect(kAddress, [&](const std::string& m) { disconnected = m; });
    // Unlike the write, unsubscribe and disconnect do call back for a device that is gone, so a
    // caller that waits for them before it goes on is not stuck.
    ASSERT_TRUE(Pump([&] { return unsubscribed > 0 && !disconnected.empty(); }));
}

TEST_F(BlueZCentralTest, AnAskedDisconnectIsNoLostLinkAndTheNextScanFindsThePadAgain)
{
    StartPadsim();
    MakeCentral(mBus->Address());
    InitializeOk();
    ScanForPad();
    ASSERT_EQ(ConnectPad().size(), 3u);
    // One counter serves the whole test. It has to stay 0 through the asked disconnect, so that
    // the 1 awaited further down comes from the vanish.
    int lost = 0;
    mCentral->SetLinkLost([&](const std::string&) { ++lost; });
    std::string disconnected;
    mCentral->Disconnect(kAddress, [&](const std::string& m) { disconnected = m; });
    ASSERT_TRUE(Pump([&] { return !disconnected.empty(); }));
    Settle(100);
    EXPECT_EQ(lost, 0);

    // Vanished and back in range: found and connected again by the same central.
    ScanForPad();
    ASSERT_EQ(ConnectPad().size(), 3u);
    mPadsim->Command("vanish");
    ASSERT_TRUE(Pump([&] { return lost == 1; }));
    ScanForPad();
    EXPECT_EQ(ConnectPad().size(), 3u);
}

TEST_F(BlueZCentralTest, SimulatorThatDiesMidLinkIsLoggedAndNothingHangs)
{
    StartPadsim();
    MakeCentral(mBus->Address());
    InitializeOk();
    ScanForPad();
    ASSERT_EQ(ConnectPad().size(), 3u);
    mPadsim.reset(); // org.bluez leaves the bus
    int done = 0;
    mCentral->Write(kAddress, kService, kSend, {208, 4, 0}, true, [&](const std::string&) { ++done; });
    // Any log line ends this wait; the Settle after it then gives the completion callback time to
    // run, which it must not do.
    ASSERT_TRUE(Pump([&] { return !mErrors.empty(); }));
    Settle();
    EXPECT_EQ(done, 0);
}

TEST_F(BlueZCentralTest, BusThatGoesAwayIsLoggedOnceAndLaterCallsFailQuietly)
{
    StartPadsim();
    MakeCentral(mBus->Address());
    InitializeOk();
    ScanForPad();
    ASSERT_EQ(ConnectPad().size(), 3u);
    std::vector<Bytes> received;
    Subscribe(received);
    mBus->Stop();
    ASSERT_TRUE(Pump([&] { return !mCentral->HasBus(); })) << "the lost bus went unnoticed";
    // The loss itself makes exactly one line. The three writes and the initialise after it may add
    // one more between them, while initialise must still answer through its own error callback.
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("D-Bus"), std::string::npos) << mErrors[0];
    int done = 0;
    for (int i = 0; i < 3; ++i)
        mCentral->Write(kAddress, kService, kSend, {208, 4, 0}, true, [&](const std::string&) { ++done; });
    std::string initError;
    mCentral->Initialize(nullptr, [&](const std::string& e) { initError = e; });
    Settle();
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(initError.empty());
    EXPECT_LE(mErrors.size(), 2u);
}

// Round trip of a setting write and the pad's echo of it, through D-Bus both ways. Printed, not
// asserted: speed is the benchmarks' business.
TEST_F(BlueZCentralTest, MeasuresWriteEchoRoundTrip)
{
    StartPadsim({"--no-auto-start"});
    MakeCentral(mBus->Address());
    InitializeOk();
    ScanForPad();
    ASSERT_EQ(ConnectPad().size(), 3u);
    std::vector<Bytes> received;
    Subscribe(received);

    std::vector<double> micros;
    for (int i = 0; i < 200; ++i) {
        received.clear();
        // With i from 0 to 199 the tempo runs from 40 to 239. The values fit a byte and do not
        // repeat, so a late echo of an earlier write cannot pass for this one.
        auto bpm = static_cast<uint8_t>(40 + i % 200);
        auto start = std::chrono::steady_clock::now();
        // No completion callback is passed: the time runs until the echo frame arrives, not until
        // the write is acknowledged.
        mCentral->Write(kAddress, kService, kSend, BuildSettingFrame(Meter::TwoFour, Note::Quaver, bpm), true, nullptr);
        auto echoed = [&] {
            return std::any_of(received.begin(), received.end(),
                               [bpm](const Bytes& f) { return FrameType(f) == 207 && ReadSettingFrame(f).Bpm == bpm; });
        };
        // Pump flat out: a pause between pumps would be measured too.
        auto guard = start + std::chrono::seconds(5);
        while (!echoed() && std::chrono::steady_clock::now() < guard) mCentral->Pump();
        ASSERT_TRUE(echoed());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // With 200 samples the median is index 100, the upper of the two middle values, and p95 is
    // index 200 * 95 / 100 = 190. Both need the sort above.
    double median = micros[micros.size() / 2];
    double p95 = micros[micros.size() * 95 / 100];
    std::printf("write-to-echo round trip over the private bus: median %.0f us, p95 %.0f us (%zu writes)\n", median,
                p95, micros.size());
    // RecordProperty puts the values into gtest's report; the cast drops the fraction.
    RecordProperty("round_trip_median_us", static_cast<int>(median));
    RecordProperty("round_trip_p95_us", static_cast<int>(p95));
}

} // namespace
} // namespace rp
