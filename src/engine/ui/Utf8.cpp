/*
 * Splits UTF-8 text into code points and builds it from them. SequenceLength does the decoding,
 * and Offsets, CodePointCount and Sanitize step through the text by the lengths it returns. A
 * malformed byte counts as a sequence of one, so every step moves forward.
 */
#include "engine/ui/Utf8.h"

namespace rp::utf8 {

// Needs i < s.size(), as s[i] is read unchecked. The bytes E2 82 AC give n = 3 and the code point
// 0x20AC.
size_t SequenceLength(std::string_view s, size_t i, uint32_t* cp)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text falls back to one byte, which keeps the reads
    // below in range.
    if (i + n > s.size()) n = 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            n = 1;
            break;
        }
    uint32_t v = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    if (cp) *cp = v;
    return n;
}

std::vector<size_t> Offsets(std::string_view s)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); i += SequenceLength(s, i)) out.push_back(i);
    // The closing offset bounds the last code point; empty text gives {0}, hence a count of 0.
    out.push_back(s.size());
    return out;
}

size_t CodePointCount(std::string_view s)
{
    return Offsets(s).size() - 1;
}

std::string Sanitize(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        size_t n = SequenceLength(s, i, &cp);
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A real one-byte sequence is below 0x80, so this pair marks a stray byte.
        if (n == 1 && c >= 0x80) {
            ++i;
            continue;
        }
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

void Append(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace rp::utf8
