/*
 * Drives the simulated central and a simulated pad in one process, on a clock that the test moves
 * by hand. Calls to the central queue work, and completions, scan results and pad frames come out
 * of later pumps, so a test makes its calls, steps frames and then looks at what was recorded. The
 * rig holds the clock, the central, the pad and the error log together, and the tests follow a
 * link from scan to loss and back.
 */
#include "device/pad/PadPeripheral.h"
#include "platform/ble/PadGatt.h"
#include "platform/ble/SimBleCentral.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rp {
namespace {

struct SimRig {
    double Now = 0;
    // The lambda reads Now through this, so a rig must not be copied or moved. Now is declared
    // first and so is set before the central can ask for it.
    SimBleCentral Central{[this] { return Now; }};
    std::shared_ptr<PadPeripheral> Pad = std::make_shared<PadPeripheral>(std::make_shared<PadSimulator>());
    std::vector<std::string> Errors;

    SimRig()
    {
        Central.SetErrorLog([this](std::string_view e) { Errors.emplace_back(e); });
        Central.AddPeripheral(Pad);
    }

    void Frames(int n, double dt = 1.0 / 60)
    {
        // Time moves before the pump, so the pump sees the new time. At the default step 60 frames
        // make one second.
        for (int i = 0; i < n; ++i) {
            Now += dt;
            Central.Pump();
        }
    }

    void ConnectAndSubscribe(std::vector<Bytes>& received)
    {
        // The frame between the two calls lets the connection come up before the subscription is
        // asked for, and the last frame lets that take hold. received is kept by reference and has
        // to outlive later pumps.
        Central.Connect(Pad->Address(), nullptr);
        Frames(1);
        Central.Subscribe(Pad->Address(), std::string(kPadServiceUuid), std::string(kPadReceiveCharacteristicUuid),
                          nullptr,
                          [&received](const std::string&, const std::string&, const std::vector<uint8_t>& data) {
                              received.push_back(data);
                          });
        Frames(1);
    }

    // done may be null. It is written on a later pump, so the int it points to must still be alive
    // then.
    void Write(const Bytes& frame, int* done = nullptr)
    {
        Central.Write(Pad->Address(), std::string(kPadServiceUuid), std::string(kPadSendCharacteristicUuid), frame,
                      true, [done](const std::string&) {
                          if (done) ++*done;
                      });
    }
};

TEST(SimBleCentral, ScanReportsEachPeripheralOncePerScan)
{
    SimRig rig;
    auto other = std::make_shared<PadPeripheral>(nullptr, "Other", "00:11:22:33:44:55");
    rig.Central.AddPeripheral(other);
    std::vector<std::pair<std::string, std::string>> found;
    rig.Central.StartScan([&](const std::string& a, const std::string& n) { found.emplace_back(a, n); });
    EXPECT_TRUE(found.empty()); // nothing inside the call
    rig.Frames(5);
    ASSERT_EQ(found.size(), 2u);
    // The rig added its own pad first, yet the other device is expected first, so results do not
    // come in the order of adding.
    EXPECT_EQ(found[0], (std::pair<std::string, std::string>{"00:11:22:33:44:55", "Other"}));
    EXPECT_EQ(found[1], (std::pair<std::string, std::string>{"C0:DE:5A:D0:00:01", "Tibu-Sim"}));

    rig.Central.StopScan();
    rig.Frames(2);
    found.clear();
    rig.Central.StartScan([&](const std::string& a, const std::string& n) { found.emplace_back(a, n); });
    rig.Frames(2);
    EXPECT_EQ(found.size(), 2u); // a new scan forgets what the last one saw
}

TEST(SimBleCentral, ConnectReportsEveryCharacteristicOfEveryService)
{
    SimRig rig;
    std::vector<std::string> characteristics;
    rig.Central.Connect(rig.Pad->Address(),
                        [&](const std::string& address, const std::string& service, const std::string& characteristic) {
                            EXPECT_EQ(address, rig.Pad->Address());
                            characteristics.push_back(service + "/" + characteristic);
                        });
    EXPECT_TRUE(characteristics.empty());
    rig.Frames(1);
    ASSERT_EQ(characteristics.size(), 3u);
    // A UUID text has 36 characters and the slash makes 37, so substr(37) leaves the
    // characteristic.
    EXPECT_TRUE(UuidEquals(characteristics[1].substr(37), kPadReceiveCharacteristicUuid));
    EXPECT_TRUE(rig.Central.IsConnected(rig.Pad->Address()));

    rig.Central.Connect("AA:AA:AA:AA:AA:AA", nullptr);
    // The unknown address is logged within the call itself, without a pump.
    ASSERT_EQ(rig.Errors.size(), 1u);
    EXPECT_NE(rig.Errors[0].find("AA:AA:AA:AA:AA:AA"), std::string::npos);
}

TEST(SimBleCentral, WritesReachThePadAndItsFramesComeBackOnLaterPumps)
{
    SimRig rig;
    std::vector<Bytes> received;
    rig.ConnectAndSubscribe(received);
    int done = 0;
    rig.Write(BuildControlFrame(ConrolByte::CtrlMetronomeModeEnter), &done);
    rig.Write(BuildSettingFrame(Meter::TwoFour, Note::Crotchet, 120), &done);
    EXPECT_EQ(done, 0);
    rig.Frames(1);
    // One pump completes both writes and the pad has taken the setting; the pad's answers are
    // looked for after the next pump.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(rig.Pad->Pad().MeterValue(), 2);
    rig.Frames(1);
    ASSERT_GE(received.size(), 3u);
    // Behind 211 come the 208 and 5 of the control frame that entered metronome mode. The echoed
    // setting and a start command follow.
    EXPECT_EQ(received[0], (Bytes{211, 208, 5}));
    EXPECT_EQ(FrameType(received[1]), 207);
    EXPECT_EQ(received[2], BuildControlFrame(ConrolByte::CtrlMetronomeModeStart));

    // One second at 120 BPM lights two or three beats, depending on where the frames fall.
    received.clear();
    rig.Frames(60);
    int beats = 0;
    // The comparison adds 1 for a frame that lights a beat. At 120 BPM a beat falls every 30
    // frames, so 60 frames hold two, and a third if one lands on the edge.
    for (const auto& f : received) beats += FrameType(f) == 210 && ReadMetronomeFrame(f).StrokeCount == 1;
    EXPECT_GE(beats, 2);
    EXPECT_LE(beats, 3);

    // A stroke from the app's own input is graded against the pad's clock.
    received.clear();
    rig.Pad->Pad().Stroke(rig.Pad->Now());
    rig.Frames(1);
    ASSERT_FALSE(received.empty());
}

TEST(SimBleCentral, UnsubscribeAndDisconnectEndTheLink)
{
    SimRig rig;
    std::vector<Bytes> received;
    rig.ConnectAndSubscribe(received);
    std::vector<std::string> steps;
    // Disconnect is called from inside the unsubscribe callback, so the central has to accept new
    // calls while it delivers callbacks. The two frames below leave the nested call a pump of its
    // own.
    rig.Central.Unsubscribe(rig.Pad->Address(), std::string(kPadServiceUuid),
                            std::string(kPadReceiveCharacteristicUuid), [&](const std::string&) {
                                steps.push_back("unsubscribed");
                                rig.Central.Disconnect(rig.Pad->Address(),
                                                       [&](const std::string& m) { steps.push_back(m); });
                            });
    rig.Frames(2);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], "disconnected C0:DE:5A:D0:00:01");
    EXPECT_FALSE(rig.Central.IsConnected(rig.Pad->Address()));

    // A write after the link is gone fails once, in the log, and never completes.
    int done = 0;
    rig.Write(BuildControlFrame(ConrolByte::CtrlMetronomeModeStop), &done);
    rig.Frames(2);
    EXPECT_EQ(done, 0);
    ASSERT_EQ(rig.Errors.size(), 1u);
    EXPECT_NE(rig.Errors[0].find("not connected"), std::string::npos);
}

TEST(SimBleCentral, APadOutOfRangeJustFallsSilent)
{
    SimRig rig;
    std::vector<Bytes> received;
    rig.ConnectAndSubscribe(received);
    int done = 0;
    rig.Write(BuildControlFrame(ConrolByte::CtrlMetronomeModeEnter), &done);
    rig.Write(BuildSettingFrame(Meter::OneFour, Note::Crotchet, 60), &done);
    rig.Frames(10);
    std::vector<std::string> lost;
    rig.Central.SetLinkLost([&](const std::string& address) { lost.push_back(address); });
    rig.Central.RemovePeripheral(rig.Pad->Address());
    received.clear();
    // These 120 frames are two seconds, in which a pad running at 60 BPM would light about two
    // beats.
    rig.Frames(120);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(rig.Pad->Pad().Running()); // the pad stopped when it lost the link
    EXPECT_EQ(lost, std::vector<std::string>{rig.Pad->Address()});

    // Back in range: found by a new scan and connected again.
    rig.Central.AddPeripheral(rig.Pad);
    std::vector<std::string> found;
    rig.Central.StartScan([&](const std::string& a, const std::string&) { found.push_back(a); });
    rig.Frames(2);
    ASSERT_EQ(found, std::vector<std::string>{rig.Pad->Address()});
    rig.ConnectAndSubscribe(received);
    EXPECT_TRUE(rig.Central.IsConnected(rig.Pad->Address()));
    // Taking out a peripheral that has no link reports nothing.
    rig.Central.Disconnect(rig.Pad->Address(), nullptr);
    // This frame lets the disconnect finish before the pad is taken out; a pad removed while
    // connected counts as a lost link, as above.
    rig.Frames(1);
    rig.Central.RemovePeripheral(rig.Pad->Address());
    rig.Frames(2);
    EXPECT_EQ(lost.size(), 1u);
}

} // namespace
} // namespace rp
