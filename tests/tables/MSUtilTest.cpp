/*
 * Pins down the byte format of the table stream and its behaviour at the edges. Numbers are stored
 * low byte first, and text as a 16-bit byte count followed by UTF-8. The two directions treat
 * trouble differently: a multi-byte read past the end fills in zeros and carries on, while a write
 * that cannot be done returns a failure and leaves bytes and position as they were. A default
 * stream grows as it is written; one built over an existing array keeps its size. Two
 * parameterised suites cover single encodings and short reads, and the plain tests cover round
 * trips, limits and position changes.
 */
#include "tables/MSUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace rp {
namespace {

using Bytes = std::vector<uint8_t>;

// Write runs on an empty stream, so Expected is the complete content afterwards.
struct WriteCase {
    const char* Name;
    std::function<MSResult(MSUtil&)> Write;
    Bytes Expected;
};

class MSUtilWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The position must equal the number of bytes written, since the next write starts there.
TEST_P(MSUtilWriteTest, WritesLittleEndianBytes)
{
    MSUtil ms;
    ASSERT_TRUE(GetParam().Write(ms));
    EXPECT_EQ(ms.ToArray(), GetParam().Expected);
    EXPECT_EQ(ms.Position(), GetParam().Expected.size());
}

// The text count is in bytes, not characters: one Chinese character takes three bytes and is
// stored with the count 3. The count is taken after invalid bytes are replaced, so "a" plus one
// bad byte is 1 + 3 = 4.
INSTANTIATE_TEST_SUITE_P(
    Encodings, MSUtilWriteTest,
    ::testing::Values(
        WriteCase{"IntOne", [](MSUtil& m) { return m.WriteInt(1); }, {0x01, 0x00, 0x00, 0x00}},
        WriteCase{"IntMinusOne", [](MSUtil& m) { return m.WriteInt(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        WriteCase{"IntOrder", [](MSUtil& m) { return m.WriteInt(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        WriteCase{"ShortMinusTwo", [](MSUtil& m) { return m.WriteShort(-2); }, {0xFE, 0xFF}},
        WriteCase{"UShortMax", [](MSUtil& m) { return m.WriteUShort(0xFFFF); }, {0xFF, 0xFF}},
        WriteCase{"UIntHigh", [](MSUtil& m) { return m.WriteUInt(0x80000001u); }, {0x01, 0x00, 0x00, 0x80}},
        WriteCase{"LongOrder",
                  [](MSUtil& m) { return m.WriteLong(0x0102030405060708LL); },
                  {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        WriteCase{"ULongMax",
                  [](MSUtil& m) { return m.WriteULong(~0ULL); },
                  {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        WriteCase{"FloatOne", [](MSUtil& m) { return m.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        WriteCase{"DoubleOne",
                  [](MSUtil& m) { return m.WriteDouble(1.0); },
                  {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        WriteCase{"BoolTrue", [](MSUtil& m) { return m.WriteBool(true); }, {0x01}},
        WriteCase{"BoolFalse", [](MSUtil& m) { return m.WriteBool(false); }, {0x00}},
        WriteCase{"TextEmpty", [](MSUtil& m) { return m.WriteUTF8String(""); }, {0x00, 0x00}},
        WriteCase{"TextAbc", [](MSUtil& m) { return m.WriteUTF8String("abc"); }, {0x03, 0x00, 0x61, 0x62, 0x63}},
        WriteCase{"TextChinese", [](MSUtil& m) { return m.WriteUTF8String("节"); }, {0x03, 0x00, 0xE8, 0x8A, 0x82}},
        // Invalid UTF-8 is written as U+FFFD so that it reads back the same.
        WriteCase{
            "TextInvalid", [](MSUtil& m) { return m.WriteUTF8String("a\xFF"); }, {0x04, 0x00, 0x61, 0xEF, 0xBF, 0xBD}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The stream holds no type marks, so the reads below must follow the writes in the same order and
// with the same types.
TEST(MSUtilTest, RoundTripsEveryTypeAtItsLimits)
{
    MSUtil ms;
    ASSERT_TRUE(ms.WriteShort(std::numeric_limits<int16_t>::min()));
    ASSERT_TRUE(ms.WriteShort(std::numeric_limits<int16_t>::max()));
    ASSERT_TRUE(ms.WriteUShort(std::numeric_limits<uint16_t>::max()));
    ASSERT_TRUE(ms.WriteInt(std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(ms.WriteUInt(std::numeric_limits<uint32_t>::max()));
    ASSERT_TRUE(ms.WriteLong(std::numeric_limits<int64_t>::min()));
    ASSERT_TRUE(ms.WriteULong(std::numeric_limits<uint64_t>::max()));
    ASSERT_TRUE(ms.WriteFloat(-0.0f));
    ASSERT_TRUE(ms.WriteFloat(std::numeric_limits<float>::denorm_min()));
    ASSERT_TRUE(ms.WriteDouble(std::numeric_limits<double>::infinity()));
    ASSERT_TRUE(ms.WriteDouble(std::nan("")));
    ASSERT_TRUE(ms.WriteBool(true));
    ASSERT_TRUE(ms.WriteUTF8String("节奏 rhythm ✓"));
    ASSERT_TRUE(ms.WriteByte(0xAB));

    MSUtil in(ms.ToArray());
    EXPECT_EQ(in.ReadShort(), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(in.ReadShort(), std::numeric_limits<int16_t>::max());
    EXPECT_EQ(in.ReadUShort(), std::numeric_limits<uint16_t>::max());
    EXPECT_EQ(in.ReadInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(in.ReadUInt(), std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(in.ReadLong(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(in.ReadULong(), std::numeric_limits<uint64_t>::max());
    // -0.0 compares equal to 0.0, so the sign bit needs its own check to prove that the bits
    // survived.
    const float negZero = in.ReadFloat();
    EXPECT_EQ(negZero, 0.0f);
    EXPECT_TRUE(std::signbit(negZero));
    EXPECT_EQ(in.ReadFloat(), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(in.ReadDouble(), std::numeric_limits<double>::infinity());
    // NaN is not equal to itself, so an equality check would fail even on a correct round trip.
    EXPECT_TRUE(std::isnan(in.ReadDouble()));
    EXPECT_TRUE(in.ReadBool());
    EXPECT_EQ(in.ReadUTF8String(), "节奏 rhythm ✓");
    EXPECT_EQ(in.ReadByte(), 0xAB);
    // A single byte read reports the end as -1. That cannot be confused with data, since 0xAB
    // comes back as 171 and not as a negative number.
    EXPECT_EQ(in.ReadByte(), -1);
    EXPECT_EQ(in.Remaining(), 0u);
}

struct ShortReadCase {
    const char* Name;
    Bytes Data;
    std::function<void(MSUtil&)> Check;
    // Counts the bytes that were really there, not those the read asked for: an integer read from
    // two bytes ends at 2, not 4.
    size_t EndPosition;
};

class MSUtilShortReadTest : public ::testing::TestWithParam<ShortReadCase> {};

TEST_P(MSUtilShortReadTest, MissingBytesReadAsZero)
{
    MSUtil ms(GetParam().Data);
    GetParam().Check(ms);
    EXPECT_EQ(ms.Position(), GetParam().EndPosition);
}

// Missing high bytes count as zero, so a cut value loses its sign: 0xFF alone reads as the short
// 255, not -1, and 01 02 reads as the integer 1 + 2 * 256 = 513. A bool of 2 is false, not true. A
// character cut off after two of its three bytes becomes a single replacement character.
INSTANTIATE_TEST_SUITE_P(
    EndOfStream, MSUtilShortReadTest,
    ::testing::Values(
        ShortReadCase{"IntFromTwoBytes", {0x01, 0x02}, [](MSUtil& m) { EXPECT_EQ(m.ReadInt(), 513); }, 2},
        ShortReadCase{"IntFromNothing", {}, [](MSUtil& m) { EXPECT_EQ(m.ReadInt(), 0); }, 0},
        ShortReadCase{
            "LongFromThreeBytes", {0xFF, 0xFF, 0xFF}, [](MSUtil& m) { EXPECT_EQ(m.ReadLong(), 0xFFFFFF); }, 3},
        ShortReadCase{"ShortFromOneByte", {0xFF}, [](MSUtil& m) { EXPECT_EQ(m.ReadShort(), 255); }, 1},
        ShortReadCase{"BoolTwoIsFalse", {0x02}, [](MSUtil& m) { EXPECT_FALSE(m.ReadBool()); }, 1},
        ShortReadCase{"BoolAtEndIsFalse", {}, [](MSUtil& m) { EXPECT_FALSE(m.ReadBool()); }, 0},
        ShortReadCase{"TextCountZero", {0x00, 0x00, 0x41}, [](MSUtil& m) { EXPECT_EQ(m.ReadUTF8String(), ""); }, 2},
        // The count says 5, two bytes are there: the missing three are zeros.
        ShortReadCase{"TextCutShort",
                      {0x05, 0x00, 0x61, 0x62},
                      [](MSUtil& m) { EXPECT_EQ(m.ReadUTF8String(), std::string("ab\0\0\0", 5)); },
                      4},
        ShortReadCase{"TextInvalidBytes",
                      {0x03, 0x00, 0x61, 0xC0, 0x62},
                      [](MSUtil& m) {
                          // The literal is split because a hex escape takes in every hex digit
                          // that follows; "b" would otherwise become part of the last escape.
                          EXPECT_EQ(m.ReadUTF8String(), "a\xEF\xBF\xBD"
                                                        "b");
                      },
                      5},
        ShortReadCase{"TextTruncatedSequence",
                      {0x02, 0x00, 0xE8, 0x8A},
                      [](MSUtil& m) { EXPECT_EQ(m.ReadUTF8String(), "\xEF\xBF\xBD"); },
                      4}),
    [](const auto& info) { return std::string(info.param.Name); });

// 65535 is the largest count that fits 16 bits, and with the two count bytes the stream is 65537
// long.
TEST(MSUtilTest, TextOfExactly65535BytesIsWrittenWithCountFFFF)
{
    MSUtil ms;
    const std::string text(65535, 'x');
    ASSERT_TRUE(ms.WriteUTF8String(text));
    EXPECT_EQ(ms.Length(), 65537u);
    EXPECT_EQ(ms.Bytes()[0], 0xFF);
    EXPECT_EQ(ms.Bytes()[1], 0xFF);
    MSUtil in(ms.ToArray());
    EXPECT_EQ(in.ReadUTF8String(), text);
}

// The limit applies to bytes: 21846 characters are far below 65535, but at three bytes each they
// come to 65,538. The integer written first shows that not even the count of the refused text
// reaches the stream.
TEST(MSUtilTest, TooLongTextFailsAndLeavesTheStreamUnchanged)
{
    struct Case {
        const char* Name;
        std::string Text;
    };
    std::string chinese;
    for (int i = 0; i < 21846; ++i) chinese += "节"; // 65,538 bytes
    const Case cases[] = {{"one byte over", std::string(65536, 'x')}, {"21846 Chinese characters", chinese}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MSUtil ms;
        ASSERT_TRUE(ms.WriteInt(7));
        auto r = ms.WriteUTF8String(c.Text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "字符串超出范围");
        EXPECT_EQ(ms.ToArray(), (Bytes{7, 0, 0, 0}));
        EXPECT_EQ(ms.Position(), 4u);
    }
}

// Writing at 2 replaces bytes 2 to 5 and keeps the length at 8. Moving to 10 changes nothing by
// itself; the write there fills the gap at 8 and 9 with zeros.
TEST(MSUtilTest, WritesOverwriteAtThePositionAndExtendPastTheEnd)
{
    MSUtil ms;
    ASSERT_TRUE(ms.WriteInt(0x11111111));
    ASSERT_TRUE(ms.WriteInt(0x22222222));
    ms.SetPosition(2);
    ASSERT_TRUE(ms.WriteInt(-1));
    EXPECT_EQ(ms.ToArray(), (Bytes{0x11, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x22, 0x22}));
    ms.SetPosition(10);
    ASSERT_TRUE(ms.WriteByte(9));
    EXPECT_EQ(ms.ToArray(), (Bytes{0x11, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x22, 0x22, 0, 0, 9}));
}

// After the short the position is 3, with two bytes left. The text's count alone would fit there,
// so the unchanged array proves that the whole size is checked before the first byte is written.
TEST(MSUtilTest, AStreamOverAFixedArrayCannotGrow)
{
    MSUtil ms(Bytes{1, 2, 3, 4, 5});
    ms.SetPosition(1);
    ASSERT_TRUE(ms.WriteShort(0)); // inside: fine
    auto r = ms.WriteInt(1);       // would end at 7
    EXPECT_FALSE(r);
    auto t = ms.WriteUTF8String("ab"); // 4 bytes from 3: over the end, and nothing of it is written
    EXPECT_FALSE(t);
    EXPECT_EQ(ms.ToArray(), (Bytes{1, 0, 0, 4, 5}));
    EXPECT_EQ(ms.Position(), 3u);
}

// A disposed stream reads like one at its end and reports writes as failures, so late use does not
// crash.
TEST(MSUtilTest, DisposeReleasesTheBufferAndStopsWrites)
{
    MSUtil ms;
    ASSERT_TRUE(ms.WriteInt(5));
    ms.Dispose();
    EXPECT_EQ(ms.Length(), 0u);
    EXPECT_EQ(ms.ReadInt(), 0);
    EXPECT_FALSE(ms.WriteInt(5));
}

// The values run from -3 to 69990 and are all different, so a write lost or shifted while the
// buffer grows shows at the first wrong index.
TEST(MSUtilTest, ManySmallWritesReadBackInOrder)
{
    MSUtil ms;
    for (int32_t i = 0; i < 10000; ++i) ASSERT_TRUE(ms.WriteInt(i * 7 - 3));
    MSUtil in(ms.Bytes());
    for (int32_t i = 0; i < 10000; ++i) ASSERT_EQ(in.ReadInt(), i * 7 - 3);
}

} // namespace
} // namespace rp
