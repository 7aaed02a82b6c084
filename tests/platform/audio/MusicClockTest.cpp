#include "platform/audio/MusicClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rp::test {
namespace {

// Ticks of a microsecond; buffers of 1024 frames at 44.1 kHz (23.2 ms).
constexpr int kRate = 44100;
constexpr uint64_t kTicks = 1'000'000;
constexpr uint32_t kBuffer = 1024;
constexpr double kBufferSeconds = double(kBuffer) / kRate;

uint64_t Us(double seconds)
{
    return static_cast<uint64_t>(seconds * kTicks);
}

TEST(MusicClockTest, ReadsInterpolateBetweenCallbacksCappedAtOneBuffer)
{
    MusicClock clock(kRate, kTicks);
    EXPECT_EQ(clock.Seconds(Us(1)), 0.0) << "nothing consumed yet";
    clock.OnFrames(kBuffer, Us(1.0));
    struct Read {
        double At;
        double Expected;
    };
    const std::vector<Read> reads = {
        {1.0, 0.0},     // the buffer just handed over starts playing now
        {1.010, 0.010}, // interpolated
        {1.0 + kBufferSeconds, kBufferSeconds},
        {1.5, kBufferSeconds}, // a late callback: capped at one buffer
    };
    for (const auto& r : reads) EXPECT_NEAR(clock.Seconds(Us(r.At)), r.Expected, 1e-6) << r.At;
}

TEST(MusicClockTest, NeverGoesBackwardsWhenACallbackComesEarly)
{
    MusicClock clock(kRate, kTicks);
    double last = 0;
    // Callbacks with jitter: some come early, some late.
    const double jitter[] = {0, 0.004, -0.003, 0.010, -0.008, 0.002, 0.015, -0.012, 0, 0.001};
    double when = 0.5;
    for (double j : jitter) {
        clock.OnFrames(kBuffer, Us(when + j));
        for (int i = 0; i <= 10; ++i) {
            double now = when + j + i * 0.0025;
            double s = clock.Seconds(Us(now));
            EXPECT_GE(s, last) << "at " << now;
            last = s;
        }
        when += kBufferSeconds;
    }
    EXPECT_NEAR(last, 10 * kBufferSeconds, kBufferSeconds);
    EXPECT_EQ(clock.Frames(), 10 * kBuffer);
}

TEST(MusicClockTest, PauseFreezesAndResetStartsOver)
{
    MusicClock clock(kRate, kTicks);
    clock.OnFrames(kBuffer, Us(0.1));
    clock.OnFrames(kBuffer, Us(0.1 + kBufferSeconds));
    clock.SetPaused(true, Us(0.1 + kBufferSeconds + 0.01));
    double frozen = clock.Seconds(Us(5));
    EXPECT_NEAR(frozen, kBufferSeconds + 0.01, 1e-6);
    EXPECT_EQ(clock.Seconds(Us(9)), frozen);
    clock.SetPaused(false, Us(10));
    clock.OnFrames(kBuffer, Us(10));
    EXPECT_GE(clock.Seconds(Us(10)), frozen);
    clock.Reset();
    EXPECT_EQ(clock.Seconds(Us(11)), 0.0);
}

TEST(MusicClockTest, APartialLastBufferCountsItsFrames)
{
    MusicClock clock(kRate, kTicks);
    clock.OnFrames(kBuffer, Us(0));
    clock.OnFrames(100, Us(kBufferSeconds));
    EXPECT_NEAR(clock.Seconds(Us(1)), double(kBuffer + 100) / kRate, 1e-9);
}

// A device that plays 0.4 % fast, its callbacks up to 0.75 ms early or late: once the fit has
// a few callbacks, the reading stays close to where the device really is, moves at most 2 %
// faster or slower than the device between reads, and never goes backwards.
TEST(MusicClockTest, FollowsAJitteryDriftingDeviceSmoothly)
{
    MusicClock clock(kRate, kTicks);
    const double rate = 1.004, t0 = 0.3;
    uint32_t seed = 12345;
    auto jitter = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (double(seed >> 8) / double(1u << 24) - 0.5) * 0.0015;
    };
    int next = 0;
    double nextAt = t0;
    double last = 0, lastAt = 0, worst = 0;
    for (double now = t0; now < 4.0; now += 0.001) {
        while (nextAt <= now) {
            clock.OnFrames(kBuffer, Us(nextAt));
            ++next;
            nextAt = t0 + next * kBufferSeconds / rate + jitter();
        }
        const double s = clock.Seconds(Us(now));
        ASSERT_GE(s, last) << "at " << now;
        if (now > 1.5) {
            worst = std::max(worst, std::fabs(s - (now - t0) * rate));
            const double speed = (s - last) / (now - lastAt);
            EXPECT_NEAR(speed, rate, MusicClock::kMaxSlew + 0.003) << "at " << now;
        }
        last = s;
        lastAt = now;
    }
    EXPECT_LT(worst, 0.0005) << "the reading strays from the device";
}

// The device stops delivering for a while and then goes on: the reading holds at what was handed
// over, never backwards, and is back on the device's position soon after.
TEST(MusicClockTest, AStallHoldsAndRecovers)
{
    MusicClock clock(kRate, kTicks);
    double at = 0.1, last = 0;
    uint64_t frames = 0;
    auto feed = [&](int callbacks) {
        for (int i = 0; i < callbacks; ++i) {
            clock.OnFrames(kBuffer, Us(at));
            frames += kBuffer;
            for (int j = 0; j < 23; ++j) {
                const double s = clock.Seconds(Us(at + j * 0.001));
                ASSERT_GE(s, last);
                ASSERT_LE(s, double(frames) / kRate + MusicClock::kLeadSeconds + 1e-9) << "past the frames handed over";
                last = s;
            }
            at += kBufferSeconds;
        }
    };
    feed(50);
    for (int j = 0; j < 200; ++j) {
        const double s = clock.Seconds(Us(at + j * 0.001));
        ASSERT_GE(s, last);
        ASSERT_LE(s, double(frames) / kRate + MusicClock::kLeadSeconds + 1e-9);
        last = s;
    }
    at += 0.2;
    feed(50);
    // The last buffer started at its callback; the last reads were 22 ms into it.
    const double position = double(frames - kBuffer) / kRate + 0.022;
    EXPECT_NEAR(clock.Seconds(Us(at - kBufferSeconds + 0.022)), position, 0.001);
}

} // namespace
} // namespace rp::test
