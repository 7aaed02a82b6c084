#include "tables/Utf8.h"

namespace rp {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at p[0], or 0 when it is ill-formed. `maximal` is
// set to the length of the maximal subpart (at least 1) when it is ill-formed.
size_t SequenceLength(const uint8_t* p, size_t left, size_t& maximal)
{
    const uint8_t b0 = p[0];
    maximal = 1;
    if (b0 < 0x80) return 1;
    size_t need;
    uint8_t lo = 0x80, hi = 0xBF; // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (size_t i = 1; i < need; ++i) {
        if (i >= left) return 0;
        const uint8_t b = p[i];
        const uint8_t l = i == 1 ? lo : 0x80;
        const uint8_t h = i == 1 ? hi : 0xBF;
        if (b < l || b > h) return 0;
        maximal = i + 1;
    }
    return need;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t maximal;
        const size_t len = SequenceLength(p + i, n - i, maximal);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string RepairUtf8(std::span<const uint8_t> bytes)
{
    const uint8_t* p = bytes.data();
    const size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        // Copy runs of ASCII in one go; they are the common case in table texts.
        size_t run = i;
        while (run < n && p[run] < 0x80) ++run;
        if (run > i) {
            out.append(reinterpret_cast<const char*>(p + i), run - i);
            i = run;
            if (i >= n) break;
        }
        size_t maximal;
        const size_t len = SequenceLength(p + i, n - i, maximal);
        if (len == 0) {
            out.append(kReplacement, 3);
            i += maximal;
        } else {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        }
    }
    return out;
}

std::string RepairUtf8(std::string_view text)
{
    return RepairUtf8(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace rp
