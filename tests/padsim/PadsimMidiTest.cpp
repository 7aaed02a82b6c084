// Strokes from a MIDI instrument reach the simulated pad: rhythmpad-padsim --midi jack on a
// private JACK server, played by a JACK client of the test.

#include "../device/JackInstrument.h"
#include "../device/JackServer.h"
#include "../device/PrivateBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace rp::test {
namespace {

TEST(PadsimMidi, NoteOnsFromJackAreGradedStrokes)
{
    JackServer jack;
    ASSERT_TRUE(jack.Up()) << "jackd did not come up";
    // Tolerances as wide as half a beat at 60 BPM: every stroke lands near some beat, whenever
    // it arrives.
    PadsimProcess padsim(PadsimProcess::Standalone{},
                         {"--midi", "jack", "--no-auto-start", "--on-time-ms", "500", "--window-ms", "500"});
    ASSERT_TRUE(padsim.Ready()) << padsim.Output();
    padsim.Command("write d00500");
    padsim.Command("write cf01013c00");
    padsim.Command("button");
    ASSERT_TRUE(padsim.WaitFor("frame d00300", 20.0)) << padsim.Output();

    JackInstrument kit("kit", "out");
    ASSERT_TRUE(kit.Up());
    const std::string input = kit.FindInput("rhythmpad-padsim");
    ASSERT_FALSE(input.empty()) << "the simulator's MIDI input is not on the server";
    ASSERT_TRUE(kit.ConnectTo(input));
    // A note sent before the server has made the connection is lost; wait for it (a guard, not a
    // timing check).
    for (int i = 0; i < 800 && !kit.Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(kit.Connected());
    ASSERT_TRUE(kit.WaitCycles(16));

    const std::vector<unsigned char> hit{0x99, 38, 100};
    ASSERT_TRUE(kit.Send(hit));
    // The graded stroke comes back as a beat frame and a totals-only frame counting it on time.
    ASSERT_TRUE(padsim.WaitFor("frame d1", 20.0)) << padsim.Output();
    ASSERT_TRUE(padsim.WaitFor("0000010000000000\n", 20.0)) << padsim.Output();
}

} // namespace
} // namespace rp::test
