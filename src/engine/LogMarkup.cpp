/*
 * Turns the colour markup of one line into terminal escapes, or strips it, in a single pass from
 * left to right. RenderLogMarkup keeps a stack of the colours in force and resolves tag values
 * through Color's hex and name parsers. No state outlives a call.
 */
#include "engine/LogMarkup.h"

#include "engine/Math.h"

#include <optional>
#include <vector>

namespace rp {
namespace {

std::optional<Color> MarkupColour(std::string_view value)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    Color c;
    if (Color::TryParseHex(std::string(value).c_str(), c) || Color::TryParseName(value, c)) return c;
    return std::nullopt;
}

int Byte(float channel)
{
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5, then 128.
    return static_cast<int>(math::Clamp01(channel) * 255.f + 0.5f);
}

// 24-bit foreground, or the terminal's own when there is none.
std::string Escape(const std::optional<Color>& c)
{
    if (!c) return "\x1b[39m";
    return "\x1b[38;2;" + std::to_string(Byte(c->r)) + ";" + std::to_string(Byte(c->g)) + ";" +
           std::to_string(Byte(c->b)) + "m";
}

} // namespace

std::string RenderLogMarkup(std::string_view s, bool ansi)
{
    std::string out;
    out.reserve(s.size() + 16);
    // The colour in force at each open tag; a tag with a bad value keeps the one around it.
    std::vector<std::optional<Color>> open;
    auto current = [&]() { return open.empty() ? std::optional<Color>() : open.back(); };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                if (tag.starts_with("color=") || tag.starts_with("colour=")) {
                    const std::optional<Color> c = MarkupColour(tag.substr(tag.find('=') + 1));
                    // Pushed for a bad value too, so that its closing tag pops this entry and not
                    // the outer tag's.
                    open.push_back(c ? c : current());
                    if (ansi && c) out += Escape(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color" || tag == "/colour") {
                    if (!open.empty()) {
                        const std::optional<Color> was = open.back();
                        open.pop_back();
                        if (ansi && was != current()) out += Escape(current());
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copies one character only, so after an unmatched '<' the scan can still find a tag
        // further on, as in "a<b<color=red>".
        out += s[i++];
    }
    // Reached with a colour in force when a tag was left unclosed.
    if (ansi && current()) out += Escape(std::nullopt);
    return out;
}

} // namespace rp
