#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/LocalDateTime.h"

namespace rp {

// Epoch seconds to local time, "how long ago" texts and durations as clock texts.
class TimeUtil {
public:
    // The local date and time of the epoch plus `value` seconds, in the zone's offset of that
    // moment; none outside the years 1..9999 or for a text that is not an integer.
    static std::optional<LocalDateTime> GetTime(int64_t value);
    static std::optional<LocalDateTime> GetTime(std::string_view value);

    // "N秒前", "N天前", "1周前", "3个月前" ... for epoch seconds given as text; empty (logged)
    // when the text is not a time.
    static std::string DateFromNow(std::string_view value);
    static std::string DateFromNow(std::string_view value, const LocalDateTime& now);

    // "mm:ss", or "hh:mm:ss" from one hour. Negative or NaN counts as 0.
    static std::string ToTime(float seconds);
    // "5秒", "1分1秒", "1时1分". Negative or NaN counts as 0.
    static std::string ToTimeString(float seconds);
};

} // namespace rp
