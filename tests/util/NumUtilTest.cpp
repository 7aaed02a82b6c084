/*
 * Checks number display and the BigInteger type beneath it. Values too large for int64_t enter as
 * decimal text through Big, and the range limits are powers of ten held as doubles, so from 10^23
 * up a limit can differ from the true power. The display tests sit right on those limits.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "util/NumUtil.h"

namespace rp {
namespace {

// Dereferences the parse result unchecked, so the text must be a valid integer.
BigInteger Big(const char* text)
{
    return *BigInteger::Parse(text);
}

// Negative numbers are written without separators, whatever their size. From 1000000 up there is
// no answer.
TEST(NumUtilTest, IntToStringGroupsOnlyBelowAMillion)
{
    EXPECT_EQ(NumUtil::IntToString(0), "0");
    EXPECT_EQ(NumUtil::IntToString(999), "999");
    EXPECT_EQ(NumUtil::IntToString(1000), "1,000");
    EXPECT_EQ(NumUtil::IntToString(12345), "12,345");
    EXPECT_EQ(NumUtil::IntToString(999999), "999,999");
    EXPECT_EQ(NumUtil::IntToString(-5000), "-5000");
    EXPECT_EQ(NumUtil::IntToString(Big("-99999999999")), "-99999999999");
    EXPECT_EQ(NumUtil::IntToString(1000000), std::nullopt);
}

// The lower power is included and the upper one excluded: 6 and 9 accept 1000000 but not
// 1000000000.
TEST(NumUtilTest, IsInRangeUsesPowersComputedAsDoubles)
{
    EXPECT_TRUE(NumUtil::IsInRange(Big("1000000"), 6, 9));
    EXPECT_FALSE(NumUtil::IsInRange(Big("999999"), 6, 9));
    EXPECT_FALSE(NumUtil::IsInRange(Big("1000000000"), 6, 9));
    EXPECT_TRUE(NumUtil::IsInRange(Big("9999999999999999999999"), 21, 22)); // exact up to 10^22
    EXPECT_FALSE(NumUtil::IsInRange(Big("10000000000000000000000"), 21, 22));
    // 10^24 as a double is 999999999999999983222784.
    EXPECT_TRUE(NumUtil::IsInRange(Big("999999999999999983222784"), 24, 27));
    // One below the limit falls into the range before it, so neighbouring ranges meet without a
    // gap or an overlap.
    EXPECT_FALSE(NumUtil::IsInRange(Big("999999999999999983222783"), 24, 27));
    EXPECT_TRUE(NumUtil::IsInRange(Big("999999999999999983222783"), 21, 24));
    // 10^27 as a double is 1000000000000000013287555072.
    EXPECT_TRUE(NumUtil::IsInRange(Big("1000000000000000013287555071"), 24, 27));
    EXPECT_FALSE(NumUtil::IsInRange(Big("1000000000000000013287555072"), 24, 27));
}

TEST(NumUtilTest, NumShowShortensWithUnitLetters)
{
    struct Case {
        const char* Value;
        const char* Expected;
    };
    // The value is divided by a power of 1000, truncated and grouped: 1234567 / 1000 is 1234,
    // shown as "1,234K". A unit starts only when the count reaches 1,000, so 999999999 is still
    // "999,999K". The exception is the double for 10^24, which lies just under the true power:
    // divided by 10^21 it truncates to 999, hence "999B".
    const Case cases[] = {
        {"-12", "-12"},
        {"0", "0"},
        {"999", "999"},
        {"999999", "999,999"},
        {"1000000", "1,000K"},
        {"1234567", "1,234K"},
        {"999999999", "999,999K"},
        {"1000000000", "1,000M"},
        {"1000000000000", "1,000G"},
        {"1000000000000000", "1,000T"},
        {"1000000000000000000", "1,000P"},
        {"1000000000000000000000", "1,000E"},
        {"999999999999999983222783", "999,999E"},
        {"999999999999999983222784", "999B"},
        {"1000000000000000000000000", "1,000B"},
        {"999999999999999999999999999", "999,999B"},
        {"1000000000000000000000000000", "0"}, // 10^27: "0", never an empty "B"
        {"1000000000000000013287555071", "0"},
        {"123456789012345678901234567890", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumUtil::NumShow(Big(c.Value)), c.Expected) << c.Value;
}

TEST(NumUtilTest, CacluateDividesAndAppendsTheSuffix)
{
    EXPECT_EQ(NumUtil::Cacluate(Big("1234567"), 3, "K"), "1,234K");
    EXPECT_EQ(NumUtil::Cacluate(Big("5"), 0, "x"), "5x");
    // The quotient is 1000000, the first value IntToString has no answer for, so the suffix is not
    // added to anything.
    EXPECT_EQ(NumUtil::Cacluate(Big("1000000000"), 3, "K"), std::nullopt);
}

// GetTens gives the whole part divided by 100, not the tens digit: 1234.9 becomes 1234, then 12.
// GetUnit gives the last digit with its sign, so -257.5 gives -7. NaN counts as 0, and 1e20 is
// held at 2147483647 before the division.
TEST(NumUtilTest, GetTensAndGetUnitTruncateFirst)
{
    EXPECT_EQ(NumUtil::GetTens(1234.9f), 12);
    EXPECT_EQ(NumUtil::GetUnit(1234.9f), 4);
    EXPECT_EQ(NumUtil::GetTens(99.9f), 0);
    EXPECT_EQ(NumUtil::GetTens(-250.5f), -2);
    EXPECT_EQ(NumUtil::GetUnit(-257.5f), -7);
    EXPECT_EQ(NumUtil::GetUnit(NAN), 0);
    EXPECT_EQ(NumUtil::GetTens(1e20f), 21474836);
}

TEST(BigIntegerTest, FromDoubleIsExact)
{
    EXPECT_EQ(BigInteger::FromDouble(1e24)->ToString(), "999999999999999983222784");
    EXPECT_EQ(BigInteger::FromDouble(1e27)->ToString(), "1000000000000000013287555072");
    EXPECT_EQ(BigInteger::FromDouble(1e22)->ToString(), "10000000000000000000000");
    EXPECT_EQ(BigInteger::FromDouble(-2.9)->ToString(), "-2");
    EXPECT_EQ(BigInteger::FromDouble(0.1)->ToString(), "0");
    // The literal is 2^53 + 1, which a double cannot hold; it is already 2^53 when FromDouble
    // receives it.
    EXPECT_EQ(BigInteger::FromDouble(9007199254740993.0)->ToString(), "9007199254740992");
    EXPECT_FALSE(BigInteger::FromDouble(INFINITY));
    EXPECT_FALSE(BigInteger::FromDouble(NAN));
}

TEST(BigIntegerTest, ParseAndCompare)
{
    EXPECT_EQ(Big("  -000 ").ToString(), "0");
    EXPECT_EQ(Big("+0042").ToString(), "42");
    EXPECT_FALSE(BigInteger::Parse("4 2"));
    EXPECT_FALSE(BigInteger::Parse("-"));
    // Order is by value, not by text: as strings, "-10" against "-9" and "99" against "100" would
    // mislead.
    EXPECT_LT(Big("-10"), Big("-9"));
    EXPECT_LT(Big("99"), Big("100"));
    EXPECT_EQ(Big("-0"), BigInteger(0));
    // The magnitude of INT64_MIN does not fit in int64_t, so it cannot be had by plain negation.
    EXPECT_EQ(BigInteger(INT64_MIN).ToString(), "-9223372036854775808");
    EXPECT_EQ(Big("-9223372036854775808").ToInt64(), INT64_MIN);
    EXPECT_FALSE(Big("9223372036854775808").ToInt64());
}

} // namespace
} // namespace rp
