/*
 * Checks text for blankness, parses numbers leniently and does exact arithmetic on decimal
 * strings. The number parsers trim ASCII white space, demand that the whole remaining text is used
 * and answer 0 on failure, so callers cannot tell a failure from a real zero. Plus, Reduce and
 * GetUnitPrice go through BigInteger instead and report bad input by an empty string or false,
 * with a logged error.
 */
#include "util/StringUtil.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "codec/Base64.h"
#include "engine/Log.h"
#include "util/BigInteger.h"

namespace rp {

namespace {

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Decodes one UTF-8 sequence at text[i]; returns its code point and advances i, or -1 (and
// advances one byte) for a malformed sequence.
int32_t DecodeUtf8(std::string_view text, size_t& i)
{
    auto b0 = static_cast<unsigned char>(text[i]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    // A sequence running past the end counts as malformed, which keeps the loop below inside the
    // text.
    if (len == 0 || i + len > text.size()) {
        ++i;
        return -1;
    }
    int32_t cp = len == 1 ? b0 : b0 & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(text[i + k]);
        if ((b >> 6) != 0x2) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

// Covers only the white space beyond ASCII, as IsNullOrEmpty tests IsAsciiSpace first. The -1 of a
// malformed sequence matches nothing here.
bool IsUnicodeSpace(int32_t cp)
{
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
    return s;
}

template<class T>
T ParseInteger(std::string_view str)
{
    std::string_view s = Trim(str);
    // from_chars accepts "-" but not "+", so a plus is removed by hand. Without the check for a
    // following minus, "+-5" would then read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return 0;
    }
    T value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Requires the whole text to be consumed: "12a" stops early and gives 0, as does a value too
    // large for T.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return 0;
    return value;
}

} // namespace

bool StringUtil::IsNullOrEmpty(std::string_view value)
{
    size_t i = 0;
    while (i < value.size()) {
        if (IsAsciiSpace(value[i])) {
            ++i;
            continue;
        }
        int32_t cp = DecodeUtf8(value, i);
        // Malformed bytes count as content, so a text holding them is not blank.
        if (!IsUnicodeSpace(cp)) return false;
    }
    return true;
}

bool StringUtil::IsNullOrEmpty(const std::optional<std::string>& value)
{
    return !value || IsNullOrEmpty(std::string_view(*value));
}

bool StringUtil::IsNullOrEmpty(const char* value)
{
    return !value || IsNullOrEmpty(std::string_view(value));
}

std::string StringUtil::Texture2D2Base64String(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("cannot read " + path.string());
        return {};
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error("cannot read " + path.string());
        return {};
    }
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int32_t StringUtil::ToInt(std::string_view str)
{
    // For example, "2147483648" is one past the 32-bit range and gives 0, while ToLong reads it in
    // full.
    return ParseInteger<int32_t>(str);
}

int64_t StringUtil::ToLong(std::string_view str)
{
    return ParseInteger<int64_t>(str);
}

float StringUtil::ToFloat(std::string_view str)
{
    std::string_view s = Trim(str);
    const size_t n = s.size();
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Rebuilt in the form from_chars accepts, without a leading plus or commas: "+1,234.5E2"
    // becomes "1234.5e2" and gives 123450.
    std::string text;
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') text.push_back('-');
        ++i;
    }
    // Group separators are allowed between the digits of the integer part only.
    size_t intDigits = 0;
    for (; i < n; ++i) {
        if (isDigit(s[i])) {
            text.push_back(s[i]);
            // Commas are dropped without checking the group width, so "1,5" reads as 15, not as
            // one and a half.
            ++intDigits;
        } else if (s[i] != ',' || intDigits == 0) {
            break;
        }
    }
    size_t fracDigits = 0;
    if (i < n && s[i] == '.') {
        text.push_back('.');
        for (++i; i < n && isDigit(s[i]); ++i, ++fracDigits) text.push_back(s[i]);
    }
    // Digits on one side of the point are enough, as in ".5" or "5."; a lone sign or point gives
    // 0.
    if (intDigits + fracDigits == 0) return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        text.push_back('e');
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) text.push_back(s[i++]);
        size_t expDigits = 0;
        for (; i < n && isDigit(s[i]); ++i, ++expDigits) text.push_back(s[i]);
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" give 0.
        if (expDigits == 0) return 0;
    }
    if (i != n) return 0;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value outside the float range, such as "1e99", comes back as an error and so gives 0.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

std::string StringUtil::Plus(std::string_view str, std::string_view value)
{
    auto a = BigInteger::Parse(str);
    auto b = BigInteger::Parse(value);
    if (!a || !b) {
        // Logs the first operand that failed to parse; when both fail, that is str.
        Log::Error("Plus: not an integer: \"" + std::string(a ? value : str) + "\"");
        return {};
    }
    return (*a + *b).ToString();
}

bool StringUtil::Reduce(std::string_view str, std::string_view value, std::string& result)
{
    // Cleared before the operands are parsed, so neither str nor value may be a view into result.
    result.clear();
    auto a = BigInteger::Parse(str);
    auto b = BigInteger::Parse(value);
    if (!a || !b) {
        Log::Error("Reduce: not an integer: \"" + std::string(a ? value : str) + "\"");
        return false;
    }
    // A difference below zero is refused without a log entry, since it is an ordinary answer and
    // not bad input. Equal operands pass and give "0".
    if (*a < *b) return false;
    result = (*a - *b).ToString();
    return true;
}

std::string StringUtil::GetUnitPrice(std::string_view str, int level)
{
    auto a = BigInteger::Parse(str);
    if (!a || level < 1) {
        Log::Error("GetUnitPrice: bad input \"" + std::string(str) + "\", level " + std::to_string(level));
        return {};
    }
    // Level 1 divides by 1 and each further level halves again: "100" at level 3 gives 100 / 4 =
    // 25, and "7" at level 2 gives 3.
    return a->DivPow2(level - 1).ToString();
}

} // namespace rp
