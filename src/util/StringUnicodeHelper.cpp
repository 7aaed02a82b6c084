/*
 * Converts between UTF-8 text and a run of "u"-prefixed hexadecimal UTF-16 units. Encoding decodes
 * the UTF-8 strictly in ToUtf16 and prints each unit; decoding first collects the units with
 * ParseUnit and only then joins surrogate pairs, because the halves of a pair sit in separate
 * pieces. Both directions put kReplacement where no valid code point can be formed.
 */
#include "util/StringUnicodeHelper.h"

#include "engine/ui/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace rp {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::vector<char16_t> ToUtf16(std::string_view text)
{
    std::vector<char16_t> units;
    size_t i = 0;
    while (i < text.size()) {
        auto b0 = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or a byte
        // that cannot start a sequence.
        int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        char32_t cp = kReplacement;
        // Checked before the loop below, which reads up to text[i + len - 1].
        bool ok = len > 0 && i + len <= text.size();
        if (ok) {
            // Keeps only the payload bits of the lead byte: for length 3 the mask is 0xFF >> 4 =
            // 0x0F, so 0xE4 leaves 4.
            cp = len == 1 ? b0 : b0 & (0xFF >> (len + 1));
            for (int k = 1; k < len && ok; ++k) {
                auto b = static_cast<unsigned char>(text[i + k]);
                ok = (b >> 6) == 0x2;
                cp = (cp << 6) | (b & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
            static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = ok && cp >= kMinForLength[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            cp = kReplacement;
            // Skips a single byte so that decoding resumes at the next one. A three-byte sequence
            // cut after two bytes therefore yields two replacements.
            len = 1;
        }
        i += static_cast<size_t>(len);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits give
            // 0xD83D and lower ten 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    return units;
}

bool ParseUnit(std::string_view piece, char16_t& unit)
{
    // Four digits at most, so the value always fits one 16-bit unit.
    if (piece.empty() || piece.size() > 4) return false;
    uint32_t value = 0;
    for (char c : piece) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    unit = static_cast<char16_t>(value);
    return true;
}

} // namespace

std::string StringUnicodeHelper::String2Unicode(std::string_view value)
{
    std::string out;
    for (char16_t unit : ToUtf16(value)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "u%04x", static_cast<unsigned>(unit));
        out += buf;
    }
    return out;
}

std::string StringUnicodeHelper::Unicode2String(std::string_view unicode)
{
    std::vector<char16_t> units;
    size_t start = 0;
    // start may equal the size when the text ends in "u"; the last piece is then empty and the
    // loop leaves through the break. Text before the first "u" counts as a piece too, so "41u42"
    // reads as "AB".
    while (start <= unicode.size()) {
        size_t next = unicode.find('u', start);
        std::string_view piece =
            unicode.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
        char16_t unit = 0;
        if (!piece.empty() && ParseUnit(piece, unit)) units.push_back(unit);
        if (next == std::string_view::npos) break;
        start = next + 1;
    }
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate is joined only with a low one directly after it, and the extra ++i
        // consumes that second half.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            utf8::Append(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            utf8::Append(out, kReplacement);
        } else {
            utf8::Append(out, u);
        }
    }
    return out;
}

} // namespace rp
