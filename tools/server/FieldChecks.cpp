/*
 * Decides which strings are fit to be stored, to identify a device or to be shown as a nickname.
 * Stored text and nicknames pass through one strict UTF-8 decoder, and nicknames are then judged
 * by the ICU category of each code point; device identifiers are checked as plain bytes.
 */
#include "server/FieldChecks.h"

#include <unicode/uchar.h>

namespace rp::server {

namespace {

// Letters by their category that draw nothing: the Hangul fillers.
bool IsBlankLetter(char32_t c)
{
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

} // namespace

std::optional<std::vector<char32_t>> FieldChecks::DecodeUtf8(std::string_view text)
{
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t point = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // kLeast is indexed by length and catches overlong forms: C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach.
        if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

bool FieldChecks::StorableText(std::string_view text)
{
    return text.find('\0') == std::string_view::npos && DecodeUtf8(text).has_value();
}

bool FieldChecks::ValidDeviceId(std::string_view id)
{
    if (id.empty() || id.size() > 128) return false;
    for (char c : id)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

bool FieldChecks::ValidNickname(std::string_view nick)
{
    // The limit counts bytes, so 16 three-byte characters fill it.
    if (nick.empty() || nick.size() > 48) return false;
    auto points = DecodeUtf8(nick);
    if (!points) return false;
    bool visible = false;
    for (char32_t c : *points) {
        auto point = static_cast<UChar32>(c);
        switch (u_charType(point)) {
            case U_CONTROL_CHAR:
            case U_FORMAT_CHAR:
            case U_LINE_SEPARATOR:
            case U_PARAGRAPH_SEPARATOR:
                return false;
            case U_SPACE_SEPARATOR:
                if (c != ' ') return false;
                break;
            default:
                // Other characters pass without counting as visible: "-a-" is accepted, "--" is
                // not.
                if (u_isalnum(point) && !IsBlankLetter(c)) visible = true;
        }
    }
    return visible;
}

} // namespace rp::server
