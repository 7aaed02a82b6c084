#include "platform/audio/TimeStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

namespace rp::test {
namespace {

constexpr int kStretchRate = 44100;

std::vector<int16_t> StereoSine(double hz, double seconds)
{
    const auto frames = size_t(seconds * kStretchRate);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = int16_t(std::lround(12000 * std::sin(2 * M_PI * hz * double(i) / kStretchRate)));
    return pcm;
}

// Every frame the stretcher gives, in callback-sized blocks.
std::vector<int16_t> RenderAll(TimeStretch& s, size_t block = 1024)
{
    std::vector<int16_t> out, buf(block * 2);
    for (int guard = 0; guard < 100000 && !s.Ended(); ++guard) {
        const size_t got = s.Render(buf);
        out.insert(out.end(), buf.begin(), buf.begin() + std::ptrdiff_t(got * 2));
    }
    return out;
}

// Frequency from rising zero crossings of the left channel over the steady middle.
double Frequency(const std::vector<int16_t>& pcm)
{
    const size_t frames = pcm.size() / 2, from = frames / 4, to = frames * 3 / 4;
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (pcm[2 * (i - 1)] < 0 && pcm[2 * i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    return crossings > 1 ? double(crossings - 1) * kStretchRate / double(last - first) : 0;
}

TEST(TimeStretchTest, SlowerKeepsThePitchAndStretchesTheLength)
{
    const auto pcm = StereoSine(440, 2.0);
    for (double speed : {0.5, 0.7, 0.9}) {
        TimeStretch s(kStretchRate, 2);
        s.Start(pcm, 0, speed, false);
        const auto out = RenderAll(s);
        const double seconds = double(out.size() / 2) / kStretchRate;
        EXPECT_NEAR(seconds, 2.0 / speed, 2.0 / speed * 0.02) << speed;
        EXPECT_NEAR(Frequency(out), 440, 440 * 0.01) << speed;
        EXPECT_TRUE(s.Ended());
    }
}

TEST(TimeStretchTest, FullSpeedCopiesTheSamplesFromTheStartFrame)
{
    const auto pcm = StereoSine(440, 0.5);
    TimeStretch s(kStretchRate, 2);
    s.Start(pcm, 1000, 1.0, false);
    const auto out = RenderAll(s, 333);
    ASSERT_EQ(out.size(), pcm.size() - 2000);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), pcm.begin() + 2000));
    std::vector<int16_t> buf(64, 5);
    EXPECT_EQ(s.Render(buf), 0u);
    for (int16_t v : buf) EXPECT_EQ(v, 0) << "silence after the end";
}

TEST(TimeStretchTest, ALoopNeverEndsAndEmptyOrPastTheEndEndsAtOnce)
{
    const auto pcm = StereoSine(440, 0.1);
    TimeStretch loop(kStretchRate, 2);
    loop.Start(pcm, 0, 0.5, true);
    std::vector<int16_t> buf(2048);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(loop.Render(buf), 1024u);
    EXPECT_FALSE(loop.Ended());

    TimeStretch empty(kStretchRate, 2);
    empty.Start({}, 0, 0.5, false);
    EXPECT_TRUE(empty.Ended());
    EXPECT_EQ(empty.Render(buf), 0u);
    TimeStretch past(kStretchRate, 2);
    past.Start(pcm, 1u << 30, 1.0, false);
    EXPECT_EQ(past.Render(buf), 0u);
    EXPECT_TRUE(past.Ended());
}

// An A-B loop hands the stretcher the sound up to B and the frame of A: at full speed the samples
// come round untouched; slower, each pass lasts its stretched length, so the seam never drifts.
TEST(TimeStretchTest, AnABLoopGoesBackToItsStartSampleForSample)
{
    std::vector<int16_t> ramp(2 * 3000);
    for (size_t i = 0; i < 3000; ++i) ramp[2 * i] = ramp[2 * i + 1] = int16_t(i);
    const uint64_t a = 1000, b = 2500;
    TimeStretch full(kStretchRate, 2);
    full.Start(std::span<const int16_t>(ramp).first(2 * b), 2000, 1.0, true, false, a);
    std::vector<int16_t> out(2 * 4000);
    ASSERT_EQ(full.Render(out), 4000u);
    // 2000..2499, then 1000..2499 twice, then 1000..1499.
    for (size_t i = 0; i < 4000; ++i) {
        const size_t expected = i < 500 ? 2000 + i : a + (i - 500) % (b - a);
        ASSERT_EQ(out[2 * i], int16_t(expected)) << i;
    }

    // Slower: a click 0.1 s into a loop from 0.25 s to 0.75 s is heard on its scaled time in every
    // pass, ten passes on.
    std::vector<int16_t> pcm(size_t(kStretchRate) * 2, 0);
    for (size_t i = 0, at = size_t(0.35 * kStretchRate); i < size_t(0.01 * kStretchRate); ++i)
        pcm[2 * (at + i)] = pcm[2 * (at + i) + 1] =
            int16_t(std::lround(20000 * std::sin(2 * M_PI * 2000 * double(i) / kStretchRate)));
    const uint64_t from = kStretchRate / 4, to = kStretchRate * 3 / 4;
    for (double speed : {0.5, 0.7}) {
        TimeStretch slow(kStretchRate, 2);
        slow.Start(std::span<const int16_t>(pcm).first(2 * to), from, speed, true, false, from);
        std::vector<int16_t> heard, buf(2 * 1024);
        while (heard.size() / 2 < size_t(5.05 / speed * kStretchRate)) {
            const size_t got = slow.Render(buf);
            heard.insert(heard.end(), buf.begin(), buf.begin() + std::ptrdiff_t(got * 2));
        }
        int found = 0;
        double worst = 0;
        for (size_t i = 0, quiet = size_t(kStretchRate); i < heard.size() / 2; ++i) {
            if (std::abs(heard[2 * i]) <= 9000) {
                ++quiet;
                continue;
            }
            if (quiet > size_t(0.1 * kStretchRate))
                worst = std::max(worst, std::fabs(double(i) / kStretchRate - (0.1 + 0.5 * found++) / speed));
            quiet = 0;
        }
        EXPECT_EQ(found, 10) << speed;
        EXPECT_LT(worst, 0.001) << speed;
    }
}

// Each click starts a segment of its own on a fresh stretcher: at 50 % to 90 %, alone or over a
// chord, every click is heard within half a millisecond of its scaled time (the stretcher alone
// put them up to 19 ms early at 50 %, 8.5 ms at 70 %), and the sound keeps its stretched length.
TEST(TimeStretchTest, SlowerClicksStayOnTheirScaledTimes)
{
    const double every = 0.5;
    for (bool chord : {false, true}) {
        std::vector<int16_t> pcm(size_t(8.0 * kStretchRate) * 2, 0);
        for (size_t i = 0; chord && i < pcm.size() / 2; ++i) {
            const double t = double(i) / kStretchRate;
            pcm[2 * i] = pcm[2 * i + 1] = int16_t(1500 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277 * t)));
        }
        for (double t = every; t + 0.02 < 8.0; t += every)
            for (size_t i = 0, at = size_t(t * kStretchRate); i < size_t(0.01 * kStretchRate); ++i)
                pcm[2 * (at + i)] = pcm[2 * (at + i) + 1] = int16_t(
                    pcm[2 * (at + i)] + std::lround(20000 * std::sin(2 * M_PI * 2000 * double(i) / kStretchRate)));
        for (double speed : {0.5, 0.7, 0.9}) {
            TimeStretch s(kStretchRate, 2);
            s.Start(pcm, 0, speed, false);
            const auto out = RenderAll(s);
            EXPECT_NEAR(double(out.size()) / double(pcm.size()), 1 / speed, 1e-4) << speed;
            int found = 0;
            double worst = 0;
            for (size_t i = 0, quiet = 0; i < out.size() / 2; ++i) {
                if (std::abs(out[2 * i]) <= 9000) {
                    ++quiet;
                    continue;
                }
                if (quiet > size_t(0.1 * kStretchRate))
                    worst = std::max(worst, std::fabs(double(i) / kStretchRate - ++found * every / speed));
                quiet = 0;
            }
            EXPECT_EQ(found, 15) << speed << (chord ? " over the chord" : "");
            EXPECT_LT(worst, 0.0005) << speed << (chord ? " over the chord" : "");
        }
    }
}

// A resume in the middle of a sine at a new speed rises from silence: no step into it is larger
// than the steady play's own (without the fade it jumps by up to the sine's height).
TEST(TimeStretchTest, AFadedStartRisesWithoutAJump)
{
    const auto pcm = StereoSine(440, 2.0);
    TimeStretch s(kStretchRate, 2);
    s.Start(pcm, 12345, 0.7, false, true);
    std::vector<int16_t> out(size_t(kStretchRate) * 2);
    ASSERT_EQ(s.Render(out), size_t(kStretchRate));
    const size_t rise = size_t(0.05 * kStretchRate);
    int steady = 0, start = std::abs(out[0]);
    for (size_t i = 1; i < out.size() / 2; ++i) {
        const int step = std::abs(out[2 * i] - out[2 * (i - 1)]);
        int& worst = i < rise ? start : steady;
        worst = std::max(worst, step);
    }
    EXPECT_GT(steady, 500);
    EXPECT_LE(start, steady);
}

} // namespace
} // namespace rp::test
