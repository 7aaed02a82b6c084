#pragma once
// A strict JSON reader that hands each value to a handler as it passes, without building a document
// or a token for anything the handler does not ask for. It accepts exactly what nlohmann::json's
// parser accepts (RFC 8259, UTF-8 checked, a leading byte order mark skipped, no comments), and
// calls the handler as nlohmann's SAX interface does (null, boolean, number_integer,
// number_unsigned, number_float with an empty text, string and key with a std::string_view that
// lives until the next call, start_object and start_array with
// an unknown size, end_object, end_array; each returns false to stop), plus WantsString(): false when
// the next string's text is not needed (it is then checked but not decoded, and string() gets "").

#include "engine/ui/Utf8.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace rp::json_scan {

namespace detail {

inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

    const char* p;
    const char* end;

    bool Take(char c)
    {
        if (p >= end || *p != c) return false;
        ++p;
        return true;
    }

    void SkipSpace()
    {
        while (p < end && IsSpace(*p)) ++p;
    }

    // One well-formed UTF-8 sequence at p (Unicode's table of well-formed byte sequences).
    bool Utf8()
    {
        const auto b0 = uint8_t(*p);
        auto in = [&](int i, uint8_t lo, uint8_t hi) {
            return p + i < end && uint8_t(p[i]) >= lo && uint8_t(p[i]) <= hi;
        };
        int n = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF)
            n = in(1, 0x80, 0xBF) ? 2 : 0;
        else if (b0 == 0xE0)
            n = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF)
            n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        else if (b0 == 0xED)
            n = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        else if (b0 == 0xF0)
            n = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        else if (b0 >= 0xF1 && b0 <= 0xF3)
            n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        else if (b0 == 0xF4)
            n = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        p += n;
        return n > 0;
    }

    bool Hex4(uint32_t& out)
    {
        if (end - p < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = Hex(p[i]);
            if (h < 0) return false;
            out = out * 16 + uint32_t(h);
        }
        p += 4;
        return true;
    }

    // A string after its opening quote, up to and past the closing one. Its text is a view into
    // the input when it has no escapes, else decoded into `buffer` (when `decode` is set).
    bool String(std::string_view& text, std::string& buffer, bool decode)
    {
        const char* q = p;
        while (q < end) {
            const auto c = uint8_t(*q);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++q;
        }
        if (q < end && *q == '"') {
            text = std::string_view(p, size_t(q - p));
            p = q + 1;
            return true;
        }
        if (!Decode(buffer, decode)) return false;
        text = buffer;
        return true;
    }

    bool Decode(std::string& out, bool decode)
    {
        out.clear();
        const char* run = p;
        while (true) {
            if (p >= end) return false;
            const auto c = uint8_t(*p);
            if (c == '"') {
                if (decode) out.append(run, p);
                ++p;
                return true;
            }
            if (c < 0x20) return false;
            if (c < 0x80) {
                if (c != '\\') {
                    ++p;
                    continue;
                }
                if (decode) out.append(run, p);
                ++p;
                if (p >= end) return false;
                const char e = *p++;
                switch (e) {
                    case '"':
                        if (decode) out += '"';
                        break;
                    case '\\':
                        if (decode) out += '\\';
                        break;
                    case '/':
                        if (decode) out += '/';
                        break;
                    case 'b':
                        if (decode) out += '\b';
                        break;
                    case 'f':
                        if (decode) out += '\f';
                        break;
                    case 'n':
                        if (decode) out += '\n';
                        break;
                    case 'r':
                        if (decode) out += '\r';
                        break;
                    case 't':
                        if (decode) out += '\t';
                        break;
                    case 'u': {
                        uint32_t cp = 0;
                        if (!Hex4(cp)) return false;
                        if (cp >= 0xDC00 && cp <= 0xDFFF) return false; // a low surrogate alone
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            uint32_t lo = 0;
                            if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
                            p += 2;
                            if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        }
                        if (decode) utf8::Append(out, cp);
                        break;
                    }
                    default:
                        return false;
                }
                run = p;
                continue;
            }
            if (!Utf8()) return false;
        }
    }
};

// A number at p; the grammar is checked here, the value read with from_chars.
template<class Handler>
bool Number(Scanner& s, Handler& h, bool& ok)
{
    const char* start = s.p;
    const char* q = s.p;
    const bool negative = q < s.end && *q == '-';
    if (negative) ++q;
    if (q >= s.end) return ok = false;
    if (*q == '0') {
        ++q;
    } else if (*q >= '1' && *q <= '9') {
        while (q < s.end && *q >= '0' && *q <= '9') ++q;
    } else {
        return ok = false;
    }
    bool isFloat = false;
    if (q < s.end && *q == '.') {
        ++q;
        if (q >= s.end || *q < '0' || *q > '9') return ok = false;
        while (q < s.end && *q >= '0' && *q <= '9') ++q;
        isFloat = true;
    }
    if (q < s.end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < s.end && (*q == '+' || *q == '-')) ++q;
        if (q >= s.end || *q < '0' || *q > '9') return ok = false;
        while (q < s.end && *q >= '0' && *q <= '9') ++q;
        isFloat = true;
    }
    s.p = q;
    ok = true;
    if (!isFloat) {
        // Whole numbers as nlohmann keeps them: unsigned when not negative, signed when negative,
        // and a floating-point value when they fit neither.
        if (negative) {
            int64_t v = 0;
            auto [e, ec] = std::from_chars(start, q, v);
            if (ec == std::errc() && e == q) return h.number_integer(v);
        } else {
            uint64_t v = 0;
            auto [e, ec] = std::from_chars(start, q, v);
            if (ec == std::errc() && e == q) return h.number_unsigned(v);
        }
    }
    double d = 0;
    auto [e, ec] = std::from_chars(start, q, d);
    if (ec == std::errc::result_out_of_range || e != q) {
        // Too small for a normal double, or too big: what strtod makes of it, as nlohmann reads it.
        const std::string copy(start, q);
        errno = 0;
        d = std::strtod(copy.c_str(), nullptr);
    } else if (ec != std::errc()) {
        return ok = false;
    }
    if (!std::isfinite(d)) return ok = false; // nlohmann refuses a number that overflows
    return h.number_float(d, std::string());
}

} // namespace detail

// Reads `text`; false when it is not JSON or the handler stopped.
template<class Handler>
bool Scan(std::string_view text, Handler& h)
{
    detail::Scanner s(text);
    if (s.end - s.p >= 3 && uint8_t(s.p[0]) == 0xEF && uint8_t(s.p[1]) == 0xBB && uint8_t(s.p[2]) == 0xBF) s.p += 3;
    std::vector<char> stack; // '{' or '['
    std::string buffer;
    std::string_view str;
    // A member's key and its colon, from the key's opening quote.
    const auto memberKey = [&] {
        if (!s.Take('"') || !s.String(str, buffer, true) || !h.key(str)) return false;
        s.SkipSpace();
        return s.Take(':');
    };
    bool expectValue = true;
    while (true) {
        s.SkipSpace();
        if (expectValue) {
            if (s.p >= s.end) return false;
            const char c = *s.p;
            bool ok = true;
            switch (c) {
                case '{':
                    ++s.p;
                    if (!h.start_object(std::size_t(-1))) return false;
                    s.SkipSpace();
                    if (s.p < s.end && *s.p == '}') {
                        ++s.p;
                        if (!h.end_object()) return false;
                        expectValue = false;
                        break;
                    }
                    if (!memberKey()) return false;
                    stack.push_back('{');
                    continue;
                case '[':
                    ++s.p;
                    if (!h.start_array(std::size_t(-1))) return false;
                    s.SkipSpace();
                    if (s.p < s.end && *s.p == ']') {
                        ++s.p;
                        if (!h.end_array()) return false;
                        expectValue = false;
                        break;
                    }
                    stack.push_back('[');
                    continue;
                case '"': {
                    ++s.p;
                    const bool want = h.WantsString();
                    if (!s.String(str, buffer, want) || !h.string(str)) return false;
                    break;
                }
                case 't':
                    if (s.end - s.p < 4 || std::string_view(s.p, 4) != "true" || (s.p += 4, !h.boolean(true)))
                        return false;
                    break;
                case 'f':
                    if (s.end - s.p < 5 || std::string_view(s.p, 5) != "false" || (s.p += 5, !h.boolean(false)))
                        return false;
                    break;
                case 'n':
                    if (s.end - s.p < 4 || std::string_view(s.p, 4) != "null" || (s.p += 4, !h.null())) return false;
                    break;
                default:
                    if (!detail::Number(s, h, ok) || !ok) return false;
                    break;
            }
            expectValue = false;
            continue;
        }
        // After a value: the end of the text, a separator or the end of a container.
        if (stack.empty()) {
            return s.p == s.end;
        }
        if (s.p >= s.end) return false;
        const char c = *s.p++;
        if (c == ',') {
            if (stack.back() == '{') {
                s.SkipSpace();
                if (!memberKey()) return false;
            }
            expectValue = true;
        } else if (c == '}' && stack.back() == '{') {
            stack.pop_back();
            if (!h.end_object()) return false;
        } else if (c == ']' && stack.back() == '[') {
            stack.pop_back();
            if (!h.end_array()) return false;
        } else {
            return false;
        }
    }
}

} // namespace rp::json_scan
