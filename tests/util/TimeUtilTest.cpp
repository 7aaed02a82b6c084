/*
 * Checks the conversion of epoch seconds to local time, the "how long ago" texts and the two
 * duration formats. Results depend on the process time zone, so tests that compare local times
 * first set one through ZoneGuard. Most age tests pass a fixed "now" built with Plus; those on the
 * real clock allow for a short delay.
 */
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "util/TimeUtil.h"

namespace rp {
namespace {

// Runs the test in a fixed zone and puts the old one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone)
    {
        // Copied before setenv, which may invalidate this pointer. Whether TZ existed is kept
        // apart from its text, since an empty TZ and an unset one can mean different zones.
        const char* old = std::getenv("TZ");
        mHadOld = old != nullptr;
        if (old) mOld = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ; the destructor does the same after restoring it.
        tzset();
    }
    // Also runs when a failed ASSERT leaves the test early, so the zone never leaks into the next
    // test.
    ~ZoneGuard()
    {
        if (mHadOld)
            setenv("TZ", mOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool mHadOld = false;
    std::string mOld;
};

LocalDateTime Plus(LocalDateTime t, double seconds)
{
    // A tick is 100 ns, so half a second is 5000000 ticks; anything finer is cut off.
    t.SinceEpoch += LocalDateTime::Ticks(static_cast<int64_t>(seconds * 1e7));
    return t;
}

TEST(TimeUtilTest, GetTimeAddsSecondsToTheLocalEpoch)
{
    // TZ offsets count westward, so the minus sign means ahead of UTC.
    ZoneGuard zone("CST-8"); // UTC+8 without daylight saving
    auto epoch = TimeUtil::GetTime(0);
    ASSERT_TRUE(epoch);
    EXPECT_EQ(epoch->ToString(), "1970-01-01 08:00:00");
    auto t = TimeUtil::GetTime("1700000000");
    ASSERT_TRUE(t);
    // In UTC this is 22:13:20 on the 14th; eight hours more crosses into the next day.
    EXPECT_EQ(t->ToString(), "2023-11-15 06:13:20");
    EXPECT_EQ(t->Year(), 2023);
    EXPECT_EQ(t->Month(), 11);
    EXPECT_EQ(t->Day(), 15);
    EXPECT_EQ(TimeUtil::GetTime("-86400")->ToString(), "1969-12-31 08:00:00");
}

TEST(TimeUtilTest, GetTimeRejectsTextAndTimesOutsideTheCalendar)
{
    ZoneGuard zone("UTC0");
    EXPECT_FALSE(TimeUtil::GetTime("abc"));
    EXPECT_FALSE(TimeUtil::GetTime(""));
    EXPECT_FALSE(TimeUtil::GetTime("12.5"));
    // Past 253402300799, the last second of the year 9999, which is still accepted below.
    EXPECT_FALSE(TimeUtil::GetTime(int64_t{400'000'000'000}));
    EXPECT_TRUE(TimeUtil::GetTime("0"));
    EXPECT_EQ(TimeUtil::GetTime(int64_t{253402300799})->ToString(), "9999-12-31 23:59:59");
}

TEST(TimeUtilTest, DateFromNowPicksTheFirstMatchingRule)
{
    ZoneGuard zone("CST-8");
    const std::string value = "1700000000";
    const LocalDateTime then = *TimeUtil::GetTime(value);
    struct Case {
        double Span;
        const char* Expected;
    };
    const double day = 86400;
    // Each limit still belongs to the smaller unit: 60 seconds stay seconds, while 90 become 90 /
    // 60 = 1.5 minutes. Up to seven days the count may have a fraction; after that the texts are
    // fixed steps, ending at three months however old the time is. One second or less, even a time
    // in the future, reads as one second.
    const Case cases[] = {
        {-100, "1秒前"},       {0, "1秒前"},          {0.5, "1秒前"},          {1, "1秒前"},
        {30, "30秒前"},        {60, "60秒前"},        {90, "1.5分钟前"},       {3600, "60分钟前"},
        {7200, "2小时前"},     {day, "24小时前"},     {1.5 * day, "1.5天前"},  {7 * day, "7天前"},
        {8 * day, "1周前"},    {14 * day, "1周前"},   {15 * day, "2周前"},     {31 * day, "1个月前"},
        {61 * day, "2个月前"}, {91 * day, "3个月前"}, {4000 * day, "3个月前"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeUtil::DateFromNow(value, Plus(then, c.Span)), c.Expected) << c.Span;
}

TEST(TimeUtilTest, DateFromNowWritesFractionsInShortestForm)
{
    ZoneGuard zone("UTC0");
    const LocalDateTime then = *TimeUtil::GetTime(int64_t{1000});
    EXPECT_EQ(TimeUtil::DateFromNow("1000", Plus(then, 30.25)), "30.25秒前");
    // 86401 / 86400, with just the digits needed to get the same double back.
    EXPECT_EQ(TimeUtil::DateFromNow("1000", Plus(then, 86400 + 1)), "1.000011574074074天前");
}

TEST(TimeUtilTest, DateFromNowAgainstTheRealClock)
{
    ZoneGuard zone("UTC0");
    const std::string thirtyAgo = std::to_string(std::time(nullptr) - 30);
    // Matches 30 to 39 seconds, so a slow run still passes. The fraction is optional because the
    // clock may be finer than whole seconds.
    EXPECT_TRUE(std::regex_match(TimeUtil::DateFromNow(thirtyAgo), std::regex(R"(3\d(\.\d+)?秒前)")));
    const std::string eightDaysAgo = std::to_string(std::time(nullptr) - 8 * 86400);
    EXPECT_EQ(TimeUtil::DateFromNow(eightDaysAgo), "1周前");
}

TEST(TimeUtilTest, GetTimeUsesTheOffsetOfThatMomentInDaylightSaving)
{
    // One hour ahead of UTC in winter and two in summer, so applying the epoch's offset to July
    // would give 13:00.
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(TimeUtil::GetTime(int64_t{1688212800})->ToString(), "2023-07-01 14:00:00"); // 12:00 UTC, summer
    EXPECT_EQ(TimeUtil::GetTime(int64_t{1704110400})->ToString(), "2024-01-01 13:00:00"); // 12:00 UTC, winter
    EXPECT_EQ(TimeUtil::GetTime(int64_t{0})->ToString(), "1970-01-01 01:00:00");
}

TEST(TimeUtilTest, DateFromNowIsRightWhenTheOffsetChangedSinceTheEpoch)
{
    // Daylight saving from 2 January to the end of the year: the epoch is on standard time, now
    // (on every day but the first of January) is an hour ahead.
    ZoneGuard zone("AAA0BBB,J2/0,J365/25");
    // With the epoch's offset, this time would seem an hour older and no longer read as seconds.
    const std::string thirtyAgo = std::to_string(std::time(nullptr) - 30);
    EXPECT_TRUE(std::regex_match(TimeUtil::DateFromNow(thirtyAgo), std::regex(R"(3\d(\.\d+)?秒前)")))
        << TimeUtil::DateFromNow(thirtyAgo);
    auto now = LocalDateTime::Now();
    auto then = TimeUtil::GetTime(int64_t{std::time(nullptr)});
    // The two clock reads are a moment apart and std::time drops the fraction, so they cannot
    // match exactly.
    EXPECT_LT(std::abs(std::chrono::duration<double>(now - *then).count()), 2.0);
}

TEST(TimeUtilTest, DateFromNowOfBadTextIsEmptyAndLogged)
{
    Log::Capture capture;
    EXPECT_EQ(TimeUtil::DateFromNow("yesterday"), "");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "yesterday"));
}

TEST(TimeUtilTest, ToTimeShowsHoursOnlyFromOneHour)
{
    struct Case {
        float Seconds;
        const char* Expected;
    };
    // Seconds are cut, not rounded: 59.9 stays "00:59". Hours do not wrap at a day, so 360000 /
    // 3600 shows as 100. Negative and NaN input count as zero.
    const Case cases[] = {
        {0, "00:00"},       {5, "00:05"},       {59.9f, "00:59"},      {125, "02:05"}, {3599, "59:59"},
        {3600, "01:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"}, {-5, "00:00"},  {NAN, "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeUtil::ToTime(c.Seconds), c.Expected) << c.Seconds;
}

TEST(TimeUtilTest, ToTimeStringUsesChineseUnits)
{
    struct Case {
        float Seconds;
        const char* Expected;
    };
    // At most two units are shown, so 3661 loses its last second. The smaller unit stays even when
    // zero, as in 60 and 3600.
    const Case cases[] = {
        {0, "0秒"},         {5, "5秒"},       {59, "59秒"},     {60, "1分0秒"}, {61, "1分1秒"},
        {3599, "59分59秒"}, {3600, "1时0分"}, {3661, "1时1分"}, {-1, "0秒"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeUtil::ToTimeString(c.Seconds), c.Expected) << c.Seconds;
}

} // namespace
} // namespace rp
