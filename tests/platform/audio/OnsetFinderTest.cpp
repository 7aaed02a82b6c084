/*
 * Builds two-second stereo sounds from simple layers and checks where the onset finder places the
 * sharp starts in them. Mix renders the layers to 16-bit samples, Onsets leads the finder from one
 * hit to the next, and the first test compares the times found with where the clicks were put. The
 * second test fixes the frame number Next gives when its range holds no onset.
 */
#include "platform/audio/OnsetFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace rp::test {
namespace {

constexpr int kOnsetRate = 44100;

struct Layer {
    enum Kind { Chord, Hiss, Click, Swell } What;
    double At = 0, Level = 0;
};

// Two seconds of stereo: any mix of a steady chord, a faint hiss, 10 ms 2 kHz clicks and a tone
// swelling over 200 ms.
std::vector<int16_t> Mix(const std::vector<Layer>& layers)
{
    const size_t frames = size_t(2.0 * kOnsetRate);
    std::vector<double> mono(frames, 0);
    // The fixed seed gives the same hiss on every run, so a result can be repeated.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    for (const Layer& l : layers)
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / kOnsetRate, since = t - l.At;
            switch (l.What) {
                case Layer::Chord:
                    mono[i] += l.Level * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 330 * t));
                    break;
                case Layer::Hiss:
                    mono[i] += l.Level * noise(rng);
                    break;
                case Layer::Click:
                    // The phase counts from the click's own start, so it begins at zero; 10 ms of
                    // 2 kHz is 20 whole cycles, so it ends near zero too.
                    if (since >= 0 && since < 0.010) mono[i] += l.Level * std::sin(2 * M_PI * 2000 * since);
                    break;
                case Layer::Swell:
                    if (since >= 0) mono[i] += l.Level * std::min(1.0, since / 0.2) * std::sin(2 * M_PI * 440 * t);
                    break;
            }
        }
    std::vector<int16_t> pcm(frames * 2);
    // Nothing clamps the sum, so the layers together must fit 16 bits. A chord peaks at up to
    // twice its Level.
    for (size_t i = 0; i < frames; ++i) pcm[2 * i] = pcm[2 * i + 1] = int16_t(std::lround(mono[i]));
    return pcm;
}

std::vector<double> Onsets(const std::vector<int16_t>& pcm)
{
    OnsetFinder finder(kOnsetRate, 2);
    std::vector<double> found;
    const uint64_t end = pcm.size() / 2;
    // Next gives `end` when it finds nothing more. Going on 2205 frames (50 ms) after a hit steps
    // over the rest of a 10 ms click, which is thus counted once.
    for (uint64_t at = finder.Next(pcm, 0, end); at < end; at = finder.Next(pcm, at + kOnsetRate / 20, end))
        found.push_back(double(at) / kOnsetRate);
    return found;
}

TEST(OnsetFinderTest, FindsSharpSoundsAQuarterMillisecondAheadAndNothingSteady)
{
    struct Case {
        const char* Name;
        std::vector<Layer> Layers;
        std::vector<double> Expected;
    };
    const Case cases[] = {
        {"silence", {}, {}},
        {"a steady chord", {{Layer::Chord, 0, 8000}}, {}},
        {"a faint hiss", {{Layer::Hiss, 0, 200}}, {}},
        {"a slow swell over the chord", {{Layer::Chord, 0, 3000}, {Layer::Swell, 0.5, 12000}}, {}},
        {"clicks alone", {{Layer::Click, 0.25, 20000}, {Layer::Click, 1.0, 20000}}, {0.25, 1.0}},
        {"clicks over the chord and hiss",
         {{Layer::Chord, 0, 3000}, {Layer::Hiss, 0, 200}, {Layer::Click, 0.5, 20000}, {Layer::Click, 1.5, 20000}},
         {0.5, 1.5}},
    };
    for (const Case& c : cases) {
        const auto found = Onsets(Mix(c.Layers));
        ASSERT_EQ(found.size(), c.Expected.size()) << c.Name;
        // An onset must lie 0.05 to 0.45 ms before the click, about 2 to 20 frames.
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.Expected[i] - 0.00025, 0.0002) << c.Name << " " << i;
    }
}

TEST(OnsetFinderTest, StaysWithinItsRange)
{
    const auto pcm = Mix({{Layer::Click, 0.5, 20000}});
    OnsetFinder finder(kOnsetRate, 2);
    // The click starts at frame 22050, beyond this range's end at 11025.
    EXPECT_EQ(finder.Next(pcm, 0, kOnsetRate / 4), uint64_t(kOnsetRate / 4)) << "none before the end given";
    EXPECT_EQ(finder.Next(pcm, kOnsetRate, 10 * kOnsetRate), pcm.size() / 2) << "the end is the sound's";
    EXPECT_EQ(finder.Next(pcm, 5, 5), 5u);
    EXPECT_EQ(finder.Next({}, 0, 100), 0u);
}

} // namespace
} // namespace rp::test
