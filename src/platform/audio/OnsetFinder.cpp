#include "platform/audio/OnsetFinder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace rp {

namespace {

constexpr uint64_t kHop = OnsetFinder::kHop;
constexpr size_t kHistory = 16;
// Nine decibels above the recent mean, and louder than a faint hiss (an RMS of about 300).
constexpr double kRise = 8.0;
constexpr double kFloor = 300.0 * 300.0 * kHop;

} // namespace

OnsetFinder::OnsetFinder(int sampleRate, int channels)
    : mChannels(std::max(1, channels)), mLead(uint64_t(std::max(1, sampleRate)) / 4000)
{}

int32_t OnsetFinder::Mono(std::span<const int16_t> pcm, uint64_t frame) const
{
    int32_t sum = 0;
    for (int c = 0; c < mChannels; ++c) sum += pcm[size_t(frame) * size_t(mChannels) + size_t(c)];
    return sum / mChannels;
}

double OnsetFinder::Energy(std::span<const int16_t> pcm, uint64_t frame) const
{
    double e = 0;
    for (uint64_t f = frame; f < frame + kHop; ++f) {
        const double v = Mono(pcm, f);
        e += v * v;
    }
    return e;
}

uint64_t OnsetFinder::Next(std::span<const int16_t> pcm, uint64_t from, uint64_t to, uint64_t* resumeAt) const
{
    const uint64_t frames = pcm.size() / size_t(mChannels);
    to = std::min(to, frames);
    if (resumeAt) *resumeAt = from;
    if (from >= to || to - from < kHop) return to;
    std::array<double, kHistory> history{};
    size_t filled = 0, next = 0;
    double sum = 0;
    // The history starts before `from`, so that an onset right at it is judged against what came
    // before.
    const uint64_t back = std::min<uint64_t>(from, kHop * kHistory);
    for (uint64_t f = from - back; f + kHop <= to; f += kHop) {
        if (resumeAt && f >= from) *resumeAt = f + kHop;
        const double e = Energy(pcm, f);
        if (f >= from && filled >= kHistory / 4 && e > kFloor && e > kRise * (sum / double(filled))) {
            // A quarter of the peak of the next three blocks, searched from the block before.
            int32_t peak = 0;
            const uint64_t end = std::min(to, f + 3 * kHop);
            for (uint64_t g = f; g < end; ++g) peak = std::max(peak, std::abs(Mono(pcm, g)));
            uint64_t first = f >= kHop ? f - kHop : 0;
            while (first < end && std::abs(Mono(pcm, first)) * 4 < peak) ++first;
            return std::clamp(first >= mLead ? first - mLead : 0, from, to);
        }
        sum += e - (filled == kHistory ? history[next] : 0.0);
        history[next] = e;
        next = (next + 1) % kHistory;
        filled = std::min(filled + 1, kHistory);
    }
    return to;
}

} // namespace rp
