// The calibration's arithmetic on tables of stroke times against clicks 0.6 s apart.

#include "practice/ClickTrack.h"
#include "practice/LatencyCalibration.h"
#include "platform/audio/SoundFileInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

// With the defaults the clicks fall at 1.0, 1.6, 2.2 and so on up to 1.0 + 23 * 0.6 = 14.8 s.
std::vector<double> Clicks(int count = 24, double lead = 1.0, double interval = 0.6)
{
    std::vector<double> clicks;
    for (int i = 0; i < count; ++i) clicks.push_back(lead + i * interval);
    return clicks;
}

// One stroke a click from `first` on, each `offsetMs` plus its jitter (cycled) away from it.
std::vector<double> Strokes(const std::vector<double>& clicks, double offsetMs, const std::vector<double>& jitterMs,
                            size_t first = 0, size_t count = SIZE_MAX)
{
    std::vector<double> strokes;
    // The jitter is picked by the number of strokes made so far, so its cycle starts at the first
    // entry whatever `first` is. For an offset of 37 and a jitter of -5, the click at 1.0 s gets a
    // stroke at 1.032 s.
    for (size_t i = first; i < clicks.size() && strokes.size() < count; ++i)
        strokes.push_back(clicks[i] + (offsetMs + jitterMs[strokes.size() % jitterMs.size()]) / 1000.0);
    return strokes;
}

TEST(LatencyCalibration, ProposesTheDelayThatCancelsTheMedianOffset)
{
    using O = CalibrationResult::Outcome;
    const auto clicks = Clicks();
    // The median of these ten values is 0.5, so an offset of 37 really centres on 37.5; the 2 ms
    // tolerance below covers that.
    const std::vector<double> spread5{-5, 3, 0, 5, -3, 2, -4, 4, -1, 1};
    struct Case {
        const char* Name;
        std::vector<double> Strokes;
        O Outcome;
        double OffsetMs;
        int32_t DelayMs;
    };
    // The delay has the opposite sign to the offset: strokes 37 ms late give -37. Sixteen and
    // fifteen strokes stand on either side of the smallest number accepted.
    std::vector<Case> cases{
        {"late by 37, spread 5", Strokes(clicks, 37, spread5), O::Proposed, 37, -37},
        {"early by 20", Strokes(clicks, -20, spread5), O::Proposed, -20, 20},
        {"on the click", Strokes(clicks, 0, {0}), O::Proposed, 0, 0},
        {"sixteen strokes are enough", Strokes(clicks, 37, spread5, 0, 16), O::Proposed, 37, -37},
        {"fifteen are not", Strokes(clicks, 37, spread5, 0, 15), O::TooFew, 0, 0},
        {"no strokes", {}, O::TooFew, 0, 0},
        {"wild strokes", Strokes(clicks, 0, {-250, 180, 30, -120, 240, -60, 90, -200, 150, 10, -290, 60}),
         O::TooScattered, 0, 0},
    };
    // The first four strokes and strokes far from the rest do not move the result.
    auto warmUp = Strokes(clicks, 37, spread5);
    // At most 37 + 5 + 250 = 292 ms late, these strokes stay under half of the 600 ms interval, so
    // each is still nearest its own click. The strays at 10 and 15 lie past the first four, so
    // they have to be found as outliers.
    for (int i = 0; i < 4; ++i) warmUp[i] += 0.25;
    cases.push_back({"a clumsy start is dropped", warmUp, O::Proposed, 37, -37});
    auto stray = Strokes(clicks, 37, spread5);
    stray[10] += 0.2;
    stray[15] -= 0.15;
    cases.push_back({"two strays are outliers", stray, O::Proposed, 37, -37});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const CalibrationResult r = Calibrate(clicks, c.Strokes);
        EXPECT_EQ(r.Result, c.Outcome);
        // Without a proposal the figures in the row are not compared, only the outcome.
        if (c.Outcome != O::Proposed) continue;
        EXPECT_NEAR(r.OffsetMs, c.OffsetMs, 2.0);
        EXPECT_NEAR(r.DelayMs, c.DelayMs, 2);
        EXPECT_LT(r.SpreadMs, 6.0);
    }
    const CalibrationResult two = Calibrate(clicks, stray);
    EXPECT_EQ(two.Outliers, 2u);
    // 24 strokes less the four at the start and the two strays leave 18.
    EXPECT_EQ(two.Kept, stray.size() - 4 - 2);
}

TEST(LatencyCalibration, ADelayBeyondTheScreensLimitIsClampedAndTheTextsSayWhatHappened)
{
    // Clicks far apart, so that a stroke 2.5 s late is still nearest its own click.
    const auto clicks = Clicks(20, 1.0, 6.0);
    const CalibrationResult far = Calibrate(clicks, Strokes(clicks, 2500, {-2, 0, 2}));
    ASSERT_EQ(far.Result, CalibrationResult::Outcome::Proposed);
    // Cancelling 2500 ms in full would take -2500; the result stops at -2000.
    EXPECT_EQ(far.DelayMs, -2000);

    const auto near = Clicks();
    // Jitter of -5, 0 and 5 in turn has a standard deviation of about 4 ms, in line with the ±4 in
    // the text.
    const CalibrationResult late = Calibrate(near, Strokes(near, 37, {-5, 0, 5}));
    EXPECT_EQ(CalibrationText(late), "敲击平均晚 37 毫秒（±4 毫秒）。\n将输入延迟设为 -37 毫秒？");
    EXPECT_NE(CalibrationText(Calibrate(near, {})).find("敲击太少"), std::string::npos);
    const CalibrationResult wild =
        Calibrate(near, Strokes(near, 0, {-250, 180, 30, -120, 240, -60, 90, -200, 150, 10}));
    EXPECT_NE(CalibrationText(wild).find("敲击太分散"), std::string::npos);
}

TEST(ClickTrack, AWavOfTheClicksAtTheirTimes)
{
    const ClickTrack track = MakeClickTrack(24, 0.6, 1.0, 1.0, 22050);
    ASSERT_EQ(track.Clicks.size(), 24u);
    EXPECT_DOUBLE_EQ(track.Clicks.front(), 1.0);
    EXPECT_NEAR(track.Clicks.back(), 1.0 + 23 * 0.6, 1e-9);
    auto info = ReadSoundFileInfo(track.Wav);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Format, "wav");
    EXPECT_EQ(info->SampleRate, 22050);
    EXPECT_NEAR(info->Length, track.Length, 1e-3);
    // Silence before the first click, sound at it.
    auto sample = [&](double seconds) {
        // The samples start after a 44-byte WAV header and take two bytes each, so 1.0 s is at
        // byte 44 + 2 * 22050 = 44144. The low byte comes first, and the cast to int16_t brings
        // back the sign.
        const size_t at = 44 + 2 * static_cast<size_t>(seconds * 22050);
        return static_cast<int16_t>(track.Wav[at] | (track.Wav[at + 1] << 8));
    };
    EXPECT_EQ(sample(0.5), 0);
    int peak = 0;
    // A wave passes through zero, so one sample could be quiet even inside a click; the loudest of
    // 100 samples, about 4.5 ms, is taken instead.
    for (int i = 0; i < 100; ++i) peak = std::max(peak, std::abs(static_cast<int>(sample(1.0 + i / 22050.0))));
    EXPECT_GT(peak, 10000);
}

} // namespace
} // namespace rp
