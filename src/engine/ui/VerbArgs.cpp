/*
 * Checks and converts the text arguments of verbs, reporting bad input through the return value
 * and not by throwing.
 */
#include "engine/ui/VerbArgs.h"

#include <charconv>
#include <cstdio>

namespace rp::verb {

Result NeedArgs(const Args& args, size_t count, std::string_view usage)
{
    if (args.size() != count) return Fail("usage: " + std::string(usage));
    return {};
}

std::optional<float> ParseFloat(const std::string& text)
{
    // std::stof throws on text that is no number or is out of range; both become nullopt. It also
    // stops quietly at trailing text, so "2.5x" is caught by comparing used with the size.
    try {
        size_t used = 0;
        const float value = std::stof(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<float> ParseSeconds(const std::string& text)
{
    const auto seconds = ParseFloat(text);
    // Written as a negated >= so that NaN, which fails every comparison, is refused too.
    if (!seconds || !(*seconds >= 0)) return std::nullopt;
    return seconds;
}

std::optional<int32_t> ParseInt(std::string_view text, int32_t lo, int32_t hi)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "12a" from_chars succeeds with end at the 'a', so the end test is what refuses it.
    if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return std::nullopt;
    return value;
}

std::string SecondsText(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    return text;
}

} // namespace rp::verb
