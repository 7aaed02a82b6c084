#pragma once

#include <cstdint>
#include <span>

namespace rp {

// Where a sharp sound (a drum hit, a click) begins in interleaved 16-bit PCM: a block of 64 frames
// far louder than the 23 ms before it, placed at the first sample of a quarter of its peak.
class OnsetFinder {
public:
    static constexpr uint64_t kHop = 64;

    OnsetFinder(int sampleRate, int channels);

    // The first onset in [from, to) (frames), a quarter of a millisecond before its first loud
    // sample; `to` when there is none, and then `resumeAt` (when given) is where a search over
    // what follows goes on.
    uint64_t Next(std::span<const int16_t> pcm, uint64_t from, uint64_t to, uint64_t* resumeAt = nullptr) const;

private:
    // The mono mix of frame `frame`.
    int32_t Mono(std::span<const int16_t> pcm, uint64_t frame) const;
    double Energy(std::span<const int16_t> pcm, uint64_t frame) const;

    int mChannels;
    uint64_t mLead;
};

} // namespace rp
