/*
 * Pins down the byte layout of the pad's frames for building and for reading. One table compares
 * built frames byte for byte, another feeds full, cut and overlong input to the metronome reader,
 * and the remaining tests cover short frames, the hex dump and the comparison of UUIDs. The tests
 * share no state and can run in any order.
 */
#include "platform/ble/PadFrames.h"
#include "platform/ble/PadGatt.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

struct BuildCase {
    const char* Name;
    Bytes Built;
    Bytes Expected;
};

TEST(PadFrames, BuildsFramesByteForByte)
{
    // The tempo takes one byte: 300 is 0x12C, of which 0x2C = 44 stays, and -1 becomes 255. Totals
    // take two bytes, the low one first: 300 becomes 2C 01 and -1 becomes FF FF. The check byte 0D
    // equals the low byte of the sum before it: 207 + 1 + 1 + 60 = 269 = 0x10D.
    const BuildCase cases[] = {
        {"setting 3/4 quaver 120", BuildSettingFrame(Meter::ThreeFour, Note::Quaver, 120), {207, 3, 2, 120, 0}},
        {"setting keeps low 8 bits of 300", BuildSettingFrame(Meter::OneFour, Note::Crotchet, 300), {207, 1, 1, 44, 0}},
        {"setting negative tempo wraps, no UB",
         BuildSettingFrame(Meter::FourQuarter, Note::None, -1),
         {207, 4, 0, 255, 0}},
        {"control exit", BuildControlFrame(ConrolByte::CtrlMetronomeModeExit), {208, 6, 0}},
        {"control enter", BuildControlFrame(ConrolByte::CtrlMetronomeModeEnter), {208, 5, 0}},
        {"control stop", BuildControlFrame(ConrolByte::CtrlMetronomeModeStop), {208, 4, 0}},
        {"test frame with check byte", BuildCheckedSettingFrame(1, 1, 60), {0xCF, 0x01, 0x01, 0x3C, 0x0D}},
        {"metronome totals", BuildMetronomeFrame({1, 2, 5, 10, 1, 0}), {0xD2, 1, 2, 5, 0, 10, 0, 1, 0, 0, 0}},
        {"metronome negative total",
         BuildMetronomeFrame({2, 1, -1, 0, 0, 300}),
         {0xD2, 2, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0x2C, 0x01}},
        {"beat frame", BuildBeatFrame({1, 3, 100, 2}), {209, 1, 3, 100, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Built, c.Expected) << c.Name;
}

struct MetronomeCase {
    const char* Name;
    Bytes Frame;
    MetronomeFrameData Expected;
};

TEST(PadFrames, ReadsMetronomeFramesSafely)
{
    // Counts are signed 16-bit values, low byte first: 00 80 is 0x8000 and reads as -32768, FF 7F
    // reads as 32767. In the cut frame the second count has its low byte 0A alone and reads as 10.
    const MetronomeCase cases[] = {
        {"full frame", {0xD2, 0x01, 0x02, 0x05, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00}, {1, 2, 5, 10, 1, 0}},
        {"FF FF reads as -1",
         {0xD2, 0x02, 0x01, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F},
         {2, 1, -1, -32768, 0, 32767}},
        {"cut inside a count: missing bytes are 0", {0xD2, 0x01, 0x04, 0x05, 0x00, 0x0A}, {1, 4, 5, 10, 0, 0}},
        {"type byte only", {0xD2}, {0, 0, 0, 0, 0, 0}},
        {"empty", {}, {0, 0, 0, 0, 0, 0}},
        {"longer frame: extra bytes ignored", {0xD2, 1, 1, 1, 0, 2, 0, 3, 0, 4, 0, 9, 9}, {1, 1, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        auto got = ReadMetronomeFrame(c.Frame);
        EXPECT_EQ(got.StrokeCount, c.Expected.StrokeCount) << c.Name;
        EXPECT_EQ(got.BeatNumber, c.Expected.BeatNumber) << c.Name;
        EXPECT_EQ(got.Late, c.Expected.Late) << c.Name;
        EXPECT_EQ(got.OnTime, c.Expected.OnTime) << c.Name;
        EXPECT_EQ(got.Early, c.Expected.Early) << c.Name;
        EXPECT_EQ(got.Missed, c.Expected.Missed) << c.Name;
    }
}

TEST(PadFrames, ReadsSettingControlAndBeatFramesAsFarAsTheyGo)
{
    auto setting = ReadSettingFrame(Bytes{207, 3, 5, 90});
    EXPECT_EQ(setting.Meter, 3);
    EXPECT_EQ(setting.Note, 5);
    EXPECT_EQ(setting.Bpm, 90);
    // Fields past the end of the frame read as 0, so a caller cannot tell a missing field from a
    // zero that was sent.
    auto shortSetting = ReadSettingFrame(Bytes{207, 2});
    EXPECT_EQ(shortSetting.Meter, 2);
    EXPECT_EQ(shortSetting.Note, 0);
    EXPECT_EQ(shortSetting.Bpm, 0);

    EXPECT_EQ(ReadControlFrame(Bytes{208, 3}).Command, 3);
    EXPECT_EQ(ReadControlFrame(Bytes{208}).Command, 0);

    auto beat = ReadBeatFrame(Bytes{209, 1, 2, 3});
    EXPECT_EQ(beat.StrokeMarker, 1);
    EXPECT_EQ(beat.BeatMarker, 2);
    EXPECT_EQ(beat.Strength, 3);
    EXPECT_EQ(beat.Speed, 0);

    // An empty frame gives type 0, which matches none of the frame types used in these tests.
    EXPECT_EQ(FrameType(Bytes{}), 0);
    EXPECT_EQ(FrameType(Bytes{210, 1}), 210);
}

TEST(PadFrames, HexIsTwoLowerCaseDigitsPerByte)
{
    EXPECT_EQ(FrameToHex(Bytes{0xD2, 0x01, 0x0A, 0xFF, 0x00}), "d2010aff00");
    EXPECT_EQ(FrameToHex(Bytes{}), "");
}

TEST(PadFrames, UuidsCompareWithoutLetterCase)
{
    EXPECT_TRUE(UuidEquals("28df0003-1e08-40d4-a9bf-be735ad51816", kPadReceiveCharacteristicUuid));
    EXPECT_FALSE(UuidEquals("28df0002-1e08-40d4-a9bf-be735ad51816", kPadReceiveCharacteristicUuid));
    // A matching beginning is not enough; the whole UUID has to agree.
    EXPECT_FALSE(UuidEquals("28df0003", kPadReceiveCharacteristicUuid));
}

} // namespace
} // namespace rp
