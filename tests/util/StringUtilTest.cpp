/*
 * Checks the text helpers: blank tests, number parsing, arithmetic on integers held as decimal
 * text, and base64 of a file. Failures come back as 0, false or empty text, not as exceptions.
 * Where an error must also be logged, a Log::Capture is opened before the call and its count is
 * compared.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "util/StringUtil.h"

namespace rp {
namespace {

TEST(StringUtilTest, IsNullOrEmptyTreatsWhiteSpaceAsEmpty)
{
    EXPECT_TRUE(StringUtil::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(StringUtil::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringUtil::IsNullOrEmpty(""));
    EXPECT_TRUE(StringUtil::IsNullOrEmpty(" \t\r\n"));
    EXPECT_TRUE(StringUtil::IsNullOrEmpty("\u3000\u00a0 ")); // ideographic and no-break spaces
    EXPECT_FALSE(StringUtil::IsNullOrEmpty(" a "));
    EXPECT_FALSE(StringUtil::IsNullOrEmpty("中"));
    EXPECT_FALSE(StringUtil::IsNullOrEmpty("\xff")); // a stray byte is content, not space
}

TEST(StringUtilTest, ToIntAndToLongAcceptOnlyWholeNumbersInRange)
{
    struct Case {
        const char* Text;
        int32_t Int;
        int64_t Long;
    };
    // Each parser applies its own range, so 2147483648 is 0 as an int but intact as a long. A
    // failed parse also gives 0, so the result alone cannot tell "0" from bad text.
    const Case cases[] = {
        {"42", 42, 42},
        {"  -17 ", -17, -17},
        {"+8", 8, 8},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 0, 2147483648LL},
        {"-2147483648", INT32_MIN, -2147483648LL},
        {"9223372036854775807", 0, INT64_MAX},
        {"9223372036854775808", 0, 0},
        {"", 0, 0},
        {"abc", 0, 0},
        {"12abc", 0, 0},
        {"1.5", 0, 0},
        {"+-3", 0, 0},
        {"- 3", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::ToInt(c.Text), c.Int) << c.Text;
        EXPECT_EQ(StringUtil::ToLong(c.Text), c.Long) << c.Text;
    }
}

TEST(StringUtilTest, ToFloatParsesDecimalsExponentsAndGroupSeparators)
{
    struct Case {
        const char* Text;
        float Value;
    };
    // The whole text must be a number, so "1e" and "1.2.3" give 0 rather than their valid
    // beginning. Group commas are skipped, but not a leading one. 1e40 is beyond float and gives
    // 0, not infinity.
    const Case cases[] = {
        {"1.5", 1.5f},     {" -0.25 ", -0.25f},  {"+3", 3.0f},  {".5", 0.5f},   {"5.", 5.0f},    {"1e3", 1000.0f},
        {"2.5E-1", 0.25f}, {"1,234.5", 1234.5f}, {"abc", 0.0f}, {"", 0.0f},     {"1.2.3", 0.0f}, {"1e", 0.0f},
        {",5", 0.0f},      {"inf", 0.0f},        {"nan", 0.0f}, {"1e40", 0.0f}, {"0x10", 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(StringUtil::ToFloat(c.Text), c.Value) << c.Text;
}

TEST(StringUtilTest, PlusIsExactForLongNumbers)
{
    // Operands of 30 digits are far past the 19 of int64_t, and the sum carries into a 31st.
    EXPECT_EQ(StringUtil::Plus("123456789012345678901234567890", "987654321098765432109876543210"),
              "1111111110111111111011111111100");
    EXPECT_EQ(StringUtil::Plus("999999999999999999999999999999", "1"), "1000000000000000000000000000000");
    EXPECT_EQ(StringUtil::Plus("0", "0"), "0");
    EXPECT_EQ(StringUtil::Plus("007", "3"), "10");
    EXPECT_EQ(StringUtil::Plus("-5", "3"), "-2");
    EXPECT_EQ(StringUtil::Plus("5", "-5"), "0");
}

TEST(StringUtilTest, PlusRejectsTextThatIsNotAnInteger)
{
    Log::Capture capture;
    EXPECT_EQ(StringUtil::Plus("12x", "1"), "");
    EXPECT_EQ(StringUtil::Plus("1", ""), "");
    // One error for each rejected call, whichever operand is bad.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
}

TEST(StringUtilTest, ReduceAnswersOnlyWhenTheFirstIsNotSmaller)
{
    // Starts with old text to prove that a refusal clears the output instead of leaving it as it
    // was.
    std::string result = "stale";
    EXPECT_FALSE(StringUtil::Reduce("5", "7", result));
    EXPECT_EQ(result, "");
    EXPECT_TRUE(StringUtil::Reduce("7", "7", result));
    EXPECT_EQ(result, "0");
    EXPECT_TRUE(StringUtil::Reduce("1000000000000000000000000000000", "1", result));
    // The borrow has to run through all thirty zeros.
    EXPECT_EQ(result, "999999999999999999999999999999");
    EXPECT_FALSE(StringUtil::Reduce("99", "100", result));
    EXPECT_EQ(result, "");
    result = "stale";
    EXPECT_FALSE(StringUtil::Reduce("abc", "1", result));
    EXPECT_EQ(result, "");
}

// The price is divided by 2^(Level - 1), so level 1 leaves it unchanged. For "100" at level 4 that
// is 100 / 8 = 12.5, cut to "12".
TEST(StringUtilTest, GetUnitPriceHalvesPerLevelAndTruncates)
{
    struct Case {
        const char* Price;
        int Level;
        const char* Expected;
    };
    const Case cases[] = {
        {"100", 1, "100"}, {"100", 2, "50"},
        {"101", 2, "50"},  {"100", 4, "12"},
        {"-7", 2, "-3"},                                                  // toward zero
        {"1", 100, "0"},   {"1267650600228229401496703205376", 101, "1"}, // 2^100
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtil::GetUnitPrice(c.Price, c.Level), c.Expected) << c.Price << " " << c.Level;
    // Opened after the valid cases, so just the two refused calls below are counted: a level under
    // 1 and a price that is not whole.
    Log::Capture capture;
    EXPECT_EQ(StringUtil::GetUnitPrice("100", 0), "");
    EXPECT_EQ(StringUtil::GetUnitPrice("1.5", 1), "");
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
}

TEST(StringUtilTest, Texture2D2Base64StringEncodesTheWholeFile)
{
    std::string path = testing::TempDir() + "/base64.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string at once. Nine bytes make twelve base64 characters with no padding.
        out << std::string("\x00\x01\x02\xff", 4) << "hello";
    }
    EXPECT_EQ(StringUtil::Texture2D2Base64String(path), "AAEC/2hlbGxv");
    Log::Capture capture;
    EXPECT_EQ(StringUtil::Texture2D2Base64String(testing::TempDir() + "/missing.png"), "");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

} // namespace
} // namespace rp
