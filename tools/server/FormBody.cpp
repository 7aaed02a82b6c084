/*
 * Turns a form body into a map of decoded names and values and gives typed reads of it. Parse
 * splits on & and then on the first =, and only then runs Decode on both halves, so an escaped
 * separator stays part of the text. Int and Real accept a field only when its whole text is a
 * number, and report absent and malformed alike as none.
 */
#include "server/FormBody.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rp::server {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> FormBody::Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" passes with i at 0 and size 3, "%4" is
            // refused.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormBody::Encode(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Byte 0xE9 becomes %E9; c is unsigned so that bytes above 127 still give an index
            // from 0 to 15.
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

bool FormBody::Parse(std::string_view body)
{
    // A refused body can leave behind the fields read before the refusal, so the map is not to be
    // used after false.
    mFields.clear();
    // Counted before anything is decoded, so that a body of many empty fields costs no memory.
    if (static_cast<size_t>(std::count(body.begin(), body.end(), '&')) >= kMaxFields) return false;
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(pos, end - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            auto name = Decode(pair.substr(0, eq));
            // A pair without = is a name with an empty value.
            auto value = Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
            if (!name || !value || name->empty()) return false;
            // Names are compared after decoding, so "a=1&%61=2" counts as a duplicate.
            if (!mFields.emplace(std::move(*name), std::move(*value)).second) return false;
        }
        // After the last pair this gives size + 1, which is what ends the loop.
        pos = end + 1;
    }
    return true;
}

std::optional<std::string> FormBody::Text(const std::string& name) const
{
    auto it = mFields.find(name);
    if (it == mFields.end()) return std::nullopt;
    return it->second;
}

std::optional<int64_t> FormBody::Int(const std::string& name) const
{
    auto it = mFields.find(name);
    if (it == mFields.end() || it->second.empty()) return std::nullopt;
    const std::string& s = it->second;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Without the ptr check "12abc" would read as 12; ec catches values beyond 64 bits.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<double> FormBody::Real(const std::string& name) const
{
    auto it = mFields.find(name);
    if (it == mFields.end() || it->second.empty()) return std::nullopt;
    const std::string& s = it->second;
    // The app writes floats in their shortest form, which may be in exponent notation.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace rp::server
