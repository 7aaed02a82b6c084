/*
 * Turns separator-joined text into strings or numbers. SplitText cuts the text, ParseList feeds
 * each piece to the int or float parser and stops at the first one that fails, and the piece
 * parsers trim, drop a leading plus and demand that from_chars consume the rest. Nothing is cached
 * or shared between calls.
 */
#include "tables/DerivedValues.h"

#include <charconv>
#include <cmath>

namespace rp {

namespace {

std::string_view Trim(std::string_view s)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes "-" but not "+"; a sign must be followed by a digit or a point.
std::string_view StripPlus(std::string_view s)
{
    // "+5" becomes "5", but "+-5" keeps its plus so that from_chars rejects it; stripped, it would
    // pass as -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

template<class T, class P>
[[nodiscard]] DerivedList<T> ParseList(std::string_view text, char separator, std::string_view column, P parse,
                                       const char* kind)
{
    std::vector<T> out;
    for (const auto& piece : SplitText(text, separator)) {
        auto v = parse(piece);
        // One bad piece discards the numbers already collected; the error quotes both the whole
        // text and the piece.
        if (!v)
            return tl::unexpected(std::string(column) + " \"" + std::string(text) + "\" 中的 \"" + piece + "\" 不是" +
                                  kind);
        out.push_back(*v);
    }
    return out;
}

} // namespace

std::vector<std::string> SplitText(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        // The tail is kept even when empty, so "1-" gives "1" and "". With "-" as separator a
        // minus sign is lost as well: "-1" gives "" and "1".
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<int32_t> ParseIntPiece(std::string_view piece)
{
    const auto s = StripPlus(Trim(piece));
    if (s.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Stopping short of the end means trailing characters, so "12a" and "1.5" fail; 2147483648
    // fails through ec.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloatPiece(std::string_view piece)
{
    const auto s = StripPlus(Trim(piece));
    if (s.empty()) return std::nullopt;
    // Only digits, one point, a sign and an exponent: no "inf", "nan" or hexadecimal.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    float value = 0;
    // The general format takes fixed and exponent forms alike, so "5e-1" gives 0.5.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

DerivedList<int32_t> ParseIntList(std::string_view text, char separator, std::string_view column)
{
    return ParseList<int32_t>(text, separator, column, ParseIntPiece, "整数");
}

DerivedList<float> ParseFloatList(std::string_view text, char separator, std::string_view column)
{
    return ParseList<float>(text, separator, column, ParseFloatPiece, "数字");
}

} // namespace rp
