/*
 * Times a settings write to the pad until its echo comes back, over an in-process simulated
 * central and over BlueZ on a private bus with a padsim process, and separately the decoding of
 * one metronome frame. Both echo benchmarks connect and subscribe before any timing, with a
 * callback that appends each notification to a vector. They then share one timed loop, which
 * clears that vector, writes, and pumps the central until the matching frame turns up in it.
 */
#include "../../tests/device/PrivateBus.h"

#include "device/pad/PadGattTable.h"
#include "device/pad/PadPeripheral.h"
#include "platform/ble/BlueZBleCentral.h"
#include "platform/ble/PadFrames.h"
#include "platform/ble/PadGatt.h"
#include "platform/ble/SimBleCentral.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace rp {
namespace {

const std::string kService(kPadServiceUuid);
const std::string kSend(kPadSendCharacteristicUuid);
const std::string kReceive(kPadReceiveCharacteristicUuid);
const std::string kAddress(kSimPadAddress);

// Writes settings with a new tempo each time and pumps until the pad's echo of it arrives.
template<class Central>
void WriteUntilEcho(benchmark::State& state, Central& central, std::vector<Bytes>& received)
{
    // The first write carries 41, and 250 wraps to 40, so consecutive writes differ and a late
    // echo of the previous one cannot pass for the current one.
    uint8_t bpm = 40;
    for (auto _ : state) {
        bpm = static_cast<uint8_t>(bpm == 250 ? 40 : bpm + 1);
        received.clear();
        central.Write(kAddress, kService, kSend, BuildSettingFrame(Meter::TwoFour, Note::Quaver, bpm), true, nullptr);
        auto echoed = [&] {
            // The type is tested first, so only frames of type 207 are decoded as settings.
            return std::any_of(received.begin(), received.end(),
                               [bpm](const Bytes& f) { return FrameType(f) == 207 && ReadSettingFrame(f).Bpm == bpm; });
        };
        // Pumping does not sleep, so the measured time includes this busy wait; the deadline keeps
        // a lost echo from hanging the run.
        auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!echoed() && std::chrono::steady_clock::now() < guard) central.Pump();
        if (!echoed()) {
            state.SkipWithError("no echo");
            return;
        }
    }
}

void BM_SimWriteEcho(benchmark::State& state)
{
    double now = 0;
    SimBleCentral central([&] { return now; });
    auto pad = std::make_shared<PadPeripheral>(std::make_shared<PadSimulator>());
    // Off here as in the padsim process of the BlueZ benchmark, so both measure the pad in the
    // same mode.
    pad->Pad().SetAutoStart(false);
    central.AddPeripheral(pad);
    std::vector<Bytes> received;
    central.Connect(kAddress, nullptr);
    central.Pump();
    central.Subscribe(
        kAddress, kService, kReceive, nullptr,
        [&](const std::string&, const std::string&, const std::vector<uint8_t>& d) { received.push_back(d); });
    central.Pump();
    WriteUntilEcho(state, central, received);
}
BENCHMARK(BM_SimWriteEcho);

void BM_BlueZWriteEcho(benchmark::State& state)
{
    // Declared in this order so that destruction runs central, padsim, bus: each goes while the
    // bus it was given still exists.
    test::PrivateBus bus;
    if (!bus.Ok()) return state.SkipWithError("dbus-daemon did not start");
    test::PadsimProcess padsim(bus.Address(), {"--no-auto-start"});
    if (!padsim.Ready()) return state.SkipWithError("rhythmpad-padsim did not start");
    BlueZBleCentral central(bus.Address());
    std::string error;
    central.SetErrorLog([&](std::string_view e) { error = e; });
    bool ready = false, found = false, connected = false, subscribed = false;
    std::vector<Bytes> received;
    // The flag is taken by reference to see the callback's change. An error also ends the wait,
    // and the final test turns that into false.
    auto pumpUntil = [&](const bool& flag) {
        return test::PumpUntil([&] { central.Pump(); }, [&] { return flag || !error.empty(); }) && flag;
    };
    central.Initialize([&] { ready = true; }, [&](const std::string& e) { error = e; });
    if (!pumpUntil(ready)) return state.SkipWithError(("initialise: " + error).c_str());
    // Reports for other devices must not clear an earlier match, hence the or.
    central.StartScan([&](const std::string& a, const std::string&) { found = found || a == kAddress; });
    if (!pumpUntil(found)) return state.SkipWithError("no pad found");
    central.StopScan();
    central.Connect(kAddress, [&](const std::string&, const std::string&, const std::string&) { connected = true; });
    if (!pumpUntil(connected)) return state.SkipWithError("no connection");
    central.Subscribe(
        kAddress, kService, kReceive, [&](const std::string&, const std::string&) { subscribed = true; },
        [&](const std::string&, const std::string&, const std::vector<uint8_t>& d) { received.push_back(d); });
    if (!pumpUntil(subscribed)) return state.SkipWithError("no subscription");
    WriteUntilEcho(state, central, received);
}
BENCHMARK(BM_BlueZWriteEcho)->Unit(benchmark::kMicrosecond);

void BM_ReadMetronomeFrame(benchmark::State& state)
{
    const Bytes frame{0xD2, 0x01, 0x02, 0x05, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00};
    for (auto _ : state) benchmark::DoNotOptimize(ReadMetronomeFrame(frame));
}
BENCHMARK(BM_ReadMetronomeFrame);

} // namespace
} // namespace rp

BENCHMARK_MAIN();
