/*
 * Reads the system clock, shifts it by the zone's offset and stores the result as one tick count.
 * The calendar and clock fields are not stored: each accessor derives its own from that count
 * through Date or SecondOfDay, and ToString combines them.
 */
#include "util/LocalDateTime.h"

#include <cstdio>
#include <ctime>

namespace rp {

namespace {

using Days = std::chrono::duration<int64_t, std::ratio<86400>>;

std::chrono::year_month_day Date(const LocalDateTime& t)
{
    // Floor, not truncation: one second before the epoch must fall on 1969-12-31, not on day 0.
    auto days = std::chrono::floor<Days>(t.SinceEpoch);
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days.count()}}};
}

int64_t SecondOfDay(const LocalDateTime& t)
{
    auto days = std::chrono::floor<Days>(t.SinceEpoch);
    // Stays within 0..86399 even before the epoch: a count of -1 second gives 86399, which reads
    // as 23:59:59.
    return std::chrono::floor<std::chrono::seconds>(t.SinceEpoch - days).count();
}

} // namespace

LocalDateTime LocalDateTime::Now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &local);
    LocalDateTime now;
    // tm_gmtoff is the number of seconds east of UTC, daylight saving included. Nanoseconds are
    // cut to whole ticks: 123456789 ns become 1234567.
    now.SinceEpoch = std::chrono::seconds(ts.tv_sec + local.tm_gmtoff) +
                     std::chrono::duration_cast<Ticks>(std::chrono::nanoseconds(ts.tv_nsec));
    return now;
}

int LocalDateTime::Year() const
{
    return static_cast<int>(Date(*this).year());
}
int LocalDateTime::Month() const
{
    return static_cast<int>(static_cast<unsigned>(Date(*this).month()));
}
int LocalDateTime::Day() const
{
    return static_cast<int>(static_cast<unsigned>(Date(*this).day()));
}
int LocalDateTime::Hour() const
{
    return static_cast<int>(SecondOfDay(*this) / 3600);
}
int LocalDateTime::Minute() const
{
    return static_cast<int>(SecondOfDay(*this) / 60 % 60);
}
int LocalDateTime::Second() const
{
    return static_cast<int>(SecondOfDay(*this) % 60);
}

std::string LocalDateTime::ToString() const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
    return buf;
}

} // namespace rp
