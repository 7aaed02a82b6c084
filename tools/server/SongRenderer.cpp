/*
 * Synthesizes a drum track from a score and packs samples as MP3. Render works out the length of
 * the piece, adds clicks and then strokes to one floating-point buffer, where overlapping sounds
 * sum, and converts to 16-bit samples only at the end. EncodeMp3 takes such samples and returns
 * the whole stream in memory. Neither keeps state between calls.
 */
#include "server/SongRenderer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rp::server {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source, so the same score always renders the same bytes.
class Noise {
public:
    // A linear congruential generator whose modulus is the 32-bit wrap-around. The low 8 bits, the
    // least random ones, are dropped; the other 24 map to a range from -1 up to but not including
    // 1.
    double Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<double>(mState >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    uint32_t mState = 0x2545F491u;
};

// Mixes a decaying sine with faster-decaying noise. After 0.18 seconds the sine is down to about 3
// percent, so the cut is hardly heard. A stroke that reaches the end of the buffer is cut short
// there.
void AddStroke(std::vector<double>& mix, double at, double gain, double tone, Noise& noise)
{
    size_t start = static_cast<size_t>(std::max(0.0, at) * SongRenderer::kSampleRate);
    size_t length = static_cast<size_t>(0.18 * SongRenderer::kSampleRate);
    for (size_t i = 0; i < length && start + i < mix.size(); ++i) {
        double t = static_cast<double>(i) / SongRenderer::kSampleRate;
        double body = std::sin(2 * kPi * tone * t) * std::exp(-t / 0.05);
        double snare = noise.Next() * std::exp(-t / 0.035);
        mix[start + i] += gain * (0.55 * body + 0.45 * snare);
    }
}

void AddClick(std::vector<double>& mix, double at, bool barStart)
{
    size_t start = static_cast<size_t>(std::max(0.0, at) * SongRenderer::kSampleRate);
    size_t length = static_cast<size_t>(0.03 * SongRenderer::kSampleRate);
    double tone = barStart ? 1600 : 1100;
    for (size_t i = 0; i < length && start + i < mix.size(); ++i) {
        double t = static_cast<double>(i) / SongRenderer::kSampleRate;
        mix[start + i] += 0.22 * std::sin(2 * kPi * tone * t) * std::exp(-t / 0.008);
    }
}

} // namespace

std::vector<int16_t> SongRenderer::Render(const nlohmann::ordered_json& score)
{
    double bpm = score.value("BPM", 80.0);
    double offset = score.value("StartOffset", 0.0);
    int numerator = score["TimeSignature"].value("Numerator", 4);
    int denominator = score["TimeSignature"].value("Denominator", 4);
    // Both are divisors further down, so zero or negative values fall back to the defaults.
    if (bpm <= 0) bpm = 80;
    if (numerator <= 0) numerator = 4;
    double beat = 60.0 / bpm;
    // A whole note has 1920 ticks. In 4/4 at 80 BPM a beat lasts 0.75 seconds and has 480 ticks,
    // so a tick is 0.0015625 seconds.
    double secondsPerTick = beat / (1920.0 / denominator);

    double end = offset;
    for (const auto& note : score["Notes"])
        end = std::max(end, note.value("Time", 0.0) + note.value("Duration", 0) * secondsPerTick);
    // Leaves room for the last stroke to ring out.
    end += 1.0;
    std::vector<double> mix(static_cast<size_t>(end * kSampleRate) + 1, 0.0);

    // Beats fall on the first note: the count-in fills the offset before it.
    int firstBeat = -static_cast<int>(std::floor(offset / beat + 1e-9));
    // With an offset of 3 seconds and beats of 0.75, the count starts at -4 and the first click
    // falls at 0. The tiny term added before rounding down keeps a quotient just under 4 from
    // losing a beat.
    for (int n = firstBeat; offset + n * beat < end - 0.5; ++n) {
        // The remainder of a negative number is negative in C++, so the numerator is added: in
        // 4/4, beat -1 becomes 3 and beat -4 becomes 0, a bar start.
        int inBar = ((n % numerator) + numerator) % numerator;
        AddClick(mix, offset + n * beat, inBar == 0);
    }

    Noise noise;
    for (const auto& note : score["Notes"]) {
        int pitch = note.value("Pitch", 0);
        double at = note.value("Time", 0.0);
        double length = note.value("Duration", 0) * secondsPerTick;
        switch (pitch) {
            case 12:
                AddStroke(mix, at, 0.95, 180, noise);
                break; // left, accented
            case 13:
                AddStroke(mix, at, 0.6, 180, noise);
                break; // left
            case 14:
                AddStroke(mix, at, 0.95, 200, noise);
                break; // right, accented
            case 15:
                AddStroke(mix, at, 0.6, 200, noise);
                break; // right
            case 38:
                AddStroke(mix, at, 0.6, 190, noise);
                break;
            case 39:
            case 50:
                AddStroke(mix, at, 0.95, 190, noise);
                break;
            case 37: {
                // A roll: thirty-second strokes through the note.
                double step = beat / (32.0 / denominator);
                // In 4/4 at 80 BPM the step is 0.09375 seconds, so a 480-tick note gets 8 strokes;
                // the small margin stops rounding from adding a ninth.
                for (double t = 0; t < length - 1e-6; t += step) AddStroke(mix, at + t, 0.35, 190, noise);
                break;
            }
            default:
                break; // a rest
        }
    }

    std::vector<int16_t> samples(mix.size());
    // Summed sounds can exceed full scale, so they are clamped before the cast, which could not
    // hold them otherwise.
    for (size_t i = 0; i < mix.size(); ++i) samples[i] = static_cast<int16_t>(std::clamp(mix[i], -1.0, 1.0) * 32000.0);
    return samples;
}

std::optional<std::string> SongRenderer::EncodeMp3(const std::vector<int16_t>& samples)
{
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), lame_close);
    if (!lame) return std::nullopt;
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), 96);
    lame_set_quality(lame.get(), 5);
    if (lame_init_params(lame.get()) < 0) return std::nullopt;

    std::string out;
    const size_t chunk = 8192;
    // LAME's worst case is 1.25 bytes per sample plus 7200, here 17440 bytes.
    std::vector<unsigned char> buffer(chunk * 5 / 4 + 7200);
    for (size_t pos = 0; pos < samples.size(); pos += chunk) {
        int count = static_cast<int>(std::min(chunk, samples.size() - pos));
        // lame reads the left buffer only in mono, but the right one must not be null.
        short* pcm = const_cast<short*>(samples.data() + pos);
        // Zero is a normal result: the encoder holds samples back until it has a full frame.
        int n = lame_encode_buffer(lame.get(), pcm, pcm, count, buffer.data(), static_cast<int>(buffer.size()));
        if (n < 0) return std::nullopt;
        out.append(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n));
    }
    // Brings out the samples still held in the encoder; without it the end of the song would be
    // missing.
    int n = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (n < 0) return std::nullopt;
    out.append(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n));
    return out;
}

} // namespace rp::server
