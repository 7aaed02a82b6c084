/*
 * Turns epoch seconds into local date-times, and ages or durations into display text. GetTime
 * checks the range and applies the zone offset of the moment itself; DateFromNow parses its text
 * through it and subtracts the result from a local now, so both sides are wall-clock values.
 * ToTime and ToTimeString share Split, which cleans the input and cuts it into whole hours,
 * minutes and seconds.
 */
#include "util/TimeUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/Log.h"
#include "util/BigInteger.h"

namespace rp {

namespace {

constexpr int64_t kMinSeconds = -62135596800; // 0001-01-01 00:00
constexpr int64_t kMaxSeconds = 253402300799; // 9999-12-31 23:59:59

// The zone's offset from UTC in force at that moment (daylight saving included).
int64_t OffsetAt(int64_t seconds)
{
    std::tm local{};
    auto at = static_cast<time_t>(seconds);
    if (!localtime_r(&at, &local)) return 0;
    return local.tm_gmtoff;
}

// Gives the fewest digits that read back as the same double, so 2.0 prints as "2" and 1.5 as
// "1.5".
std::string Shortest(double value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

struct Hms {
    int64_t h, m, s;
};

Hms Split(float secondsIn)
{
    // Far beyond any real duration, and keeps the integer conversions defined.
    constexpr double kLongest = 1e15;
    // NaN is tested on its own because its comparison with 0 is false and would let it through.
    double seconds = std::isnan(secondsIn) || secondsIn < 0 ? 0.0 : std::min<double>(secondsIn, kLongest);
    auto h = static_cast<int64_t>(std::floor(seconds / 3600));
    // Each part is floored after the larger ones are taken off: 3725.5 gives h = 1, m =
    // floor(62.09 - 60) = 2 and s = floor(3725.5 - 120 - 3600) = 5.
    auto m = static_cast<int64_t>(std::floor(seconds / 60 - static_cast<double>(h) * 60));
    auto s = static_cast<int64_t>(std::floor(seconds - static_cast<double>(m) * 60 - static_cast<double>(h) * 3600));
    return {h, m, s};
}

} // namespace

std::optional<LocalDateTime> TimeUtil::GetTime(int64_t value)
{
    constexpr int64_t kDay = 86400; // wider than any zone offset
    // A coarse check first, so that the zone lookup and the additions below work only on moderate
    // values and cannot overflow.
    if (value < kMinSeconds - kDay || value > kMaxSeconds + kDay) return std::nullopt;
    // The offset of that moment, not of the epoch: with the epoch's offset every time in
    // daylight saving would show an hour off, and "30 seconds ago" would read as an hour.
    int64_t offset = OffsetAt(value);
    // The exact check applies to the local time: value + offset must lie within the limits. East
    // of UTC, the last hours of 9999 are therefore refused.
    if (value < kMinSeconds - offset || value > kMaxSeconds - offset) return std::nullopt;
    LocalDateTime t;
    t.SinceEpoch = std::chrono::seconds(offset + value);
    return t;
}

std::optional<LocalDateTime> TimeUtil::GetTime(std::string_view value)
{
    auto parsed = BigInteger::Parse(value);
    // An integer too large for 64 bits also ends as none here.
    auto seconds = parsed ? parsed->ToInt64() : std::nullopt;
    if (!seconds) return std::nullopt;
    return GetTime(*seconds);
}

std::string TimeUtil::DateFromNow(std::string_view value)
{
    return DateFromNow(value, LocalDateTime::Now());
}

std::string TimeUtil::DateFromNow(std::string_view value, const LocalDateTime& now)
{
    auto then = GetTime(value);
    if (!then) {
        Log::Error("DateFromNow: not a time: \"" + std::string(value) + "\"");
        return {};
    }
    const double ticks = static_cast<double>((now - *then).count());
    // Ticks are 100 ns, so a day has 86400 * 10^7 = 864e9 of them.
    const double days = ticks / 864e9;
    const double hours = ticks / 36e9;
    const double minutes = ticks / 6e8;
    const double seconds = ticks / 1e7;
    // The first match wins, so the limits must run from large to small. They are strict: exactly 7
    // days is not yet a week and shows as "7天前".
    if (days > 90) return "3个月前";
    if (days > 60) return "2个月前";
    if (days > 30) return "1个月前";
    if (days > 14) return "2周前";
    if (days > 7) return "1周前";
    // The count keeps its fraction: 129600 seconds give "1.5天前". Exactly one day falls through to
    // "24小时前".
    if (days > 1) return Shortest(days) + "天前";
    if (hours > 1) return Shortest(hours) + "小时前";
    if (minutes > 1) return Shortest(minutes) + "分钟前";
    if (seconds >= 1) return Shortest(seconds) + "秒前";
    // Reached for ages below one second and for times still in the future.
    return "1秒前";
}

std::string TimeUtil::ToTime(float seconds)
{
    Hms t = Split(seconds);
    char buf[96];
    // The hours appear only from 3600 on: 3599 gives "59:59" and 3600 gives "01:00:00". Two digits
    // are a minimum, so 100 hours print in full.
    if (t.h <= 0)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(t.m), static_cast<long long>(t.s));
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(t.h), static_cast<long long>(t.m),
                      static_cast<long long>(t.s));
    return buf;
}

std::string TimeUtil::ToTimeString(float seconds)
{
    Hms t = Split(seconds);
    if (t.h <= 0 && t.m <= 0) return std::to_string(t.s) + "秒";
    if (t.h <= 0) return std::to_string(t.m) + "分" + std::to_string(t.s) + "秒";
    // From one hour on the seconds are dropped: 3725 gives "1时2分".
    return std::to_string(t.h) + "时" + std::to_string(t.m) + "分";
}

} // namespace rp
