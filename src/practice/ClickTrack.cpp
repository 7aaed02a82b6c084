/*
 * Builds a metronome sound in memory. The click times are worked out first, then each click is
 * drawn as a fading sine into a silent sample buffer, and last the WAV header and the samples are
 * appended. The Put helpers only append, so the order of their calls is the byte layout of the
 * file. The sound is placed by the same times that are handed back, so strokes can be measured
 * against them.
 */
#include "practice/ClickTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rp {

namespace {

// Low byte first, as WAV wants it whatever the machine's own byte order; Put32 keeps this by
// sending its low half first.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

void PutText(std::vector<uint8_t>& out, const char* text)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
}

} // namespace

ClickTrack MakeClickTrack(int count, double interval, double lead, double tail, int sampleRate)
{
    ClickTrack track;
    count = std::max(count, 0);
    for (int i = 0; i < count; ++i) track.Clicks.push_back(lead + i * interval);
    // Four clicks 0.5 apart with a lead and tail of 1 give 1 + 1.5 + 1 = 3.5 seconds; without
    // clicks only lead and tail remain.
    track.Length = lead + std::max(count - 1, 0) * interval + tail;
    const size_t samples = static_cast<size_t>(track.Length * sampleRate);
    std::vector<int16_t> pcm(samples, 0);
    constexpr double kClickSeconds = 0.03;
    for (int i = 0; i < count; ++i) {
        const double frequency = i % 4 == 0 ? 1760.0 : 1320.0;
        const size_t first = static_cast<size_t>(std::llround(track.Clicks[i] * sampleRate));
        const size_t length = static_cast<size_t>(kClickSeconds * sampleRate);
        // At 22050 Hz a click is 661 samples; the second test cuts it short when the tail is
        // shorter than the click.
        for (size_t s = 0; s < length && first + s < samples; ++s) {
            const double t = static_cast<double>(s) / sampleRate;
            // By the click's end at 30 ms this has fallen to about 0.03, so the cut makes no loud
            // pop. The peak of 26000 stays inside 16 bits.
            const double envelope = std::exp(-t * 120.0);
            pcm[first + s] = static_cast<int16_t>(std::sin(2 * std::numbers::pi * frequency * t) * envelope * 26000.0);
        }
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples * 2);
    auto& out = track.Wav;
    out.reserve(44 + dataBytes);
    PutText(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8.
    Put32(out, 36 + dataBytes);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    PutText(out, "data");
    Put32(out, dataBytes);
    for (int16_t v : pcm) Put16(out, static_cast<uint16_t>(v));
    return track;
}

} // namespace rp
