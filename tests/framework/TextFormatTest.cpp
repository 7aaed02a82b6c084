#include "framework/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace rp {
namespace {

// One row of either formatting table. Rows for malformed formats leave Expected empty and it is
// not read there, since those rows must produce an error instead of text.
struct FormatCase {
    std::string Format;
    std::vector<FormatArg> Args;
    std::string Expected;
};

TEST(TextFormatTest, CompositeFormattingTable)
{
    const std::vector<FormatCase> cases = {
        {"{0}", {42}, "42"},
        {"{0} {1}", {"a", "b"}, "a b"},
        {"{1}{0}{1}", {1, 2}, "212"},
        {"{1:F2}", {0, 3.14159}, "3.14"},
        {"{0:f0}", {2.5}, "3"}, // half away from zero
        {"{0:F0}", {-0.5}, "-1"},
        {"{0:F2}", {0.125}, "0.13"},  // an exact tie rounds away from zero
        {"{0:F2}", {2.675}, "2.67"},  // 2.675 is stored just below the tie
        {"{0:F2}", {5}, "5.00"},      // integers take F as well
        {"{0:F}", {1.5}, "1.50"},     // default precision 2
        {"{0:F2}", {-0.001}, "0.00"}, // no minus sign on a zero result
        {"{0:F1}", {99.96f}, "100.0"},
        {"{0:D3}", {7}, "007"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:D}", {1234}, "1234"},
        {"{0:D2}", {uint8_t{5}}, "05"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N2}", {1234.5}, "1,234.50"},
        {"{0:N0}", {-999}, "-999"},
        {"{0:N1}", {-1234.56}, "-1,234.6"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255}, "00ff"},
        {"{0:P0}", {0.5}, "50%"},
        {"{0:P0}", {0}, "0%"}, // one zero, not "00%"
        {"{0:P2}", {0.0}, "0.00%"},
        {"{0:P0}", {2.675}, "267%"}, // the exact value times 100, not 2.675 * 100 in doubles
        {"{0:E0}", {2.5}, "3E+000"}, // ties round away from zero in every format
        {"{0:E2}", {12345.0}, "1.23E+004"},
        {"{0,5}", {42}, "   42"},
        {"{0,-5}|", {42}, "42   |"},
        {"{0,3}", {"得分"}, " 得分"}, // width counts characters, not bytes
        {"{0,6:F1}", {3.14159}, "   3.1"},
        {"{{0}}", {1}, "{0}"},
        {"{{{0}}}", {1}, "{1}"},
        {"a}}b{{c", {}, "a}b{c"},
        {"{0}", {true}, "True"},
        {"{0}", {false}, "False"},
        {"{0:F2}", {"text"}, "text"}, // texts ignore the format
        {"{0}", {static_cast<const char*>(nullptr)}, ""},
        {"{0}", {0.1}, "0.1"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {1.0}, "1"},
        {"{0}", {-2.5f}, "-2.5"},
        {"{0}", {1e20}, "1E+20"},
        {"{0}", {1.5e-7}, "1.5E-07"},
        {"{0}", {123456.0}, "123456"},
        {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"{0}", {'x'}, "x"},
        {"{0:00}", {5}, "05"},
        {"{0:0.00}", {3.14159}, "3.14"},
        {"{0:0.##}", {2.5}, "2.5"},
        {"{0:0.##}", {2.0}, "2"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:0%}", {0.256}, "26%"},
        {"{0:00:00}", {1234}, "12:34"},
        {"{0:0.0;(0.0);'zero'}", {-1.5}, "(1.5)"}, // sections: positive; negative; zero
        {"{0:0.0;(0.0);'zero'}", {0}, "zero"},
        {"{0:'#'0 \"%\"}", {5}, "#5 %"}, // quoted placeholders and percent print as written
        {"{0:0\\%}", {5}, "5%"},         // so does an escaped one
        {"{0:'a;b'0}", {-2}, "-a;b2"},   // a quoted semicolon splits no section
        {"{0:G3}", {1234.5}, "1.23E+03"},
        {"{0:G}", {0.5}, "0.5"},
        {"{0}/{1}", {std::string("a"), std::string_view("b")}, "a/b"},
    };
    for (const auto& c : cases) {
        auto r = TryFormatComposite(c.Format, c.Args);
        ASSERT_TRUE(r.has_value()) << c.Format << ": " << r.error();
        EXPECT_EQ(*r, c.Expected) << c.Format;
    }
}

TEST(TextFormatTest, MalformedFormatsAreErrorsNotCrashes)
{
    const std::vector<FormatCase> cases = {
        {"{1}", {0}, ""}, // index out of range
        {"{0}", {}, ""},         {"{", {1}, ""},     {"}", {1}, ""},        {"{x}", {1}, ""},
        {"{0", {1}, ""},         {"{0,}", {1}, ""},  {"{0:D2}", {1.5}, ""}, // D does not suit a floating-point number
        {"{0:Q}", {1}, ""},                                                 // unknown standard format
        {"{0:F100}", {1.0}, ""}, {"{0:{}", {1}, ""},
    };
    for (const auto& c : cases) {
        auto r = TryFormatComposite(c.Format, c.Args);
        EXPECT_FALSE(r.has_value()) << c.Format << " gave " << r.value_or("");
        // The logging form returns the format itself.
        EXPECT_EQ(FormatComposite(c.Format, c.Args), c.Format);
    }
}

TEST(TextFormatTest, UnescapeTable)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\\tb", "a\tb"},
        {"line1\\nline2", "line1\nline2"},
        {"\\r\\f\\v\\a\\e", "\r\f\v\a\x1B"},
        {"back\\\\slash", "back\\slash"},
        {"\\\"quoted\\\"", "\"quoted\""},
        {"\\.\\*\\[", ".*["},
        {"\\u4F60\\u597d", "你好"},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"}, // a surrogate pair becomes one character
        {"\\uD83D", "\xEF\xBF\xBD"},            // a lone surrogate becomes U+FFFD
        {"\\x41\\x7a", "Az"},
        {"\\101", "A"},
        {"\\0", std::string(1, '\0')},
        {"\\cA", "\x01"},
        {"plain 中文", "plain 中文"},
        // Unresolvable escapes stay as written.
        {"\\q", "\\q"},
        {"\\x4", "\\x4"},
        {"\\u12", "\\u12"},
        {"end\\", "end\\"},
        {"\\d+", "\\d+"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Unescape(in), out) << in;
}

} // namespace
} // namespace rp
