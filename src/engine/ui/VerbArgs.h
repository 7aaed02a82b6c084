#pragma once
// What automation verbs share: the failure result, the argument count, numbers read whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace rp::verb {

using Result = tl::expected<void, std::string>;
using Args = std::vector<std::string>;

[[nodiscard]] inline tl::unexpected<std::string> Fail(std::string text)
{
    return tl::unexpected(std::move(text));
}

// "usage: ..." unless there are exactly `count` arguments.
[[nodiscard]] Result NeedArgs(const Args& args, size_t count, std::string_view usage);

// The whole text as a number (nothing after it, nothing out of range), else none.
std::optional<float> ParseFloat(const std::string& text);
// A number of seconds: 0 or more.
std::optional<float> ParseSeconds(const std::string& text);
// A whole number from lo to hi.
std::optional<int32_t> ParseInt(std::string_view text, int32_t lo, int32_t hi);
// Seconds as a short text for a failure ("2.5").
std::string SecondsText(float seconds);

} // namespace rp::verb
