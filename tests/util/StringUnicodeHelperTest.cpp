/*
 * Checks the conversion between UTF-8 text and a run of UTF-16 units, each written as "u" and four
 * hex digits, in both directions and with malformed input.
 */
#include <string>

#include <gtest/gtest.h>

#include "util/StringUnicodeHelper.h"

namespace rp {
namespace {

TEST(StringUnicodeHelperTest, String2UnicodeWritesOneLowerCaseUnitPerCodeUnit)
{
    EXPECT_EQ(StringUnicodeHelper::String2Unicode("中A"), "u4e2du0041");
    EXPECT_EQ(StringUnicodeHelper::String2Unicode(""), "");
    // Outside the basic plane: two surrogate units.
    EXPECT_EQ(StringUnicodeHelper::String2Unicode("\U0001D11E"), "ud834udd1e");
    EXPECT_EQ(StringUnicodeHelper::String2Unicode("\xff"), "ufffd");
}

TEST(StringUnicodeHelperTest, RoundTripGivesTheTextBack)
{
    // A literal "u" is stored as "u0075", and since "u" is no hex digit, splitting on it stays
    // unambiguous.
    for (const char* text : {"中文abc", "u", "你好，世界！", "a\U0001F600b", "节拍器 120 BPM", ""})
        EXPECT_EQ(StringUnicodeHelper::Unicode2String(StringUnicodeHelper::String2Unicode(text)), text) << text;
}

TEST(StringUnicodeHelperTest, Unicode2StringSkipsPiecesThatAreNotHex)
{
    EXPECT_EQ(StringUnicodeHelper::Unicode2String("u4e2duu0041"), "中A");   // empty piece
    EXPECT_EQ(StringUnicodeHelper::Unicode2String("\\u4e2d\\u6587"), "文"); // "\\" and "4e2d\\" are not hex
    EXPECT_EQ(StringUnicodeHelper::Unicode2String("uzzzzu0042"), "B");
    EXPECT_EQ(StringUnicodeHelper::Unicode2String("u123456u0043"), "C"); // too long for one unit
    EXPECT_EQ(StringUnicodeHelper::Unicode2String("41"), "A");
    // Half a pair has no UTF-8 form, so U+FFFD takes its place.
    EXPECT_EQ(StringUnicodeHelper::Unicode2String("ud834"), "\xEF\xBF\xBD"); // lone surrogate
}

} // namespace
} // namespace rp
