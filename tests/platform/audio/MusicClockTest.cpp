#include "platform/audio/MusicClock.h"

#include <gtest/gtest.h>

namespace rp::test {
namespace {

// Ticks of a microsecond; buffers of 1024 frames at 44.1 kHz (23.2 ms).
constexpr int kRate = 44100;
constexpr uint64_t kTicks = 1'000'000;
constexpr uint32_t kBuffer = 1024;
constexpr double kBufferSeconds = double(kBuffer) / kRate;

uint64_t Us(double seconds) { return static_cast<uint64_t>(seconds * kTicks); }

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
        {1.0, 0.0},                   // the buffer just handed over starts playing now
        {1.010, 0.010},               // interpolated
        {1.0 + kBufferSeconds, kBufferSeconds},
        {1.5, kBufferSeconds},        // a late callback: capped at one buffer
    };
    for (const auto& r : reads)
        EXPECT_NEAR(clock.Seconds(Us(r.At)), r.Expected, 1e-6) << r.At;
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

} // namespace
} // namespace rp::test
