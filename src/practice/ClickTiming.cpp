/*
 * Keeps the last click as the anchor of a grid and files strokes by their offset from it; nothing
 * is timed until both a tempo and a click are known.
 */
#include "practice/ClickTiming.h"

#include <cmath>

namespace rp {

void ClickTiming::SetTempo(int32_t bpm, int32_t meter)
{
    mInterval = bpm >= 1 ? 60.0 / bpm : 0.0;
    mMeter = meter >= 1 ? meter : 1;
}

void ClickTiming::Click(double at, int32_t beat)
{
    mLastClick = at;
    mLastBeat = beat;
}

std::optional<StrokeTiming> ClickTiming::Place(double at) const
{
    if (!mLastClick || !(mInterval > 0)) return std::nullopt;
    // Interval 0.5, last click 10.0 and stroke 10.45 give 1 click and -50 ms.
    const double clicks = std::round((at - *mLastClick) / mInterval);
    const double offsetMs = (at - (*mLastClick + clicks * mInterval)) * 1000.0;
    if (std::abs(offsetMs) > kFarthestMs) return std::nullopt;
    const auto step = static_cast<int64_t>(clicks);
    // The second modulo lifts negative remainders: beat 1 of 4 with step -1 gives 3 + 1 = 4.
    const int64_t beat = ((mLastBeat - 1 + step) % mMeter + mMeter) % mMeter + 1;
    return StrokeTiming{static_cast<float>(offsetMs), static_cast<int32_t>(beat), 0};
}

bool ClickTiming::Stroke(double at)
{
    const std::optional<StrokeTiming> timing = Place(at);
    if (timing) mTimings.push_back(*timing);
    return timing.has_value();
}

void ClickTiming::Reset()
{
    mLastClick.reset();
    mLastBeat = 1;
    mTimings.clear();
}

} // namespace rp
