#pragma once
// Where the pupil's strokes fall against the trainer's clicks. The pad announces each click as it
// lights its beat; a stroke is set against the nearest click on the grid that runs from the last
// click heard at the tempo's interval, so an early stroke meets a click that has not come yet.

#include "score/TimingSummary.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rp {

class ClickTiming {
public:
    // A stroke farther than this from every click belongs to the figure between clicks, not to a
    // click: it is not timed.
    static constexpr double kFarthestMs = TimingSummary::kRangeMs;

    // The tempo (clicks per minute) and the beats of the bar; a tempo below 1 times nothing.
    void SetTempo(int32_t bpm, int32_t meter);
    // The pad clicked beat `beat` (from 1) at `at` seconds.
    void Click(double at, int32_t beat);
    // A stroke played at `at` seconds (the same clock as the clicks): its offset from the nearest
    // click (ms, positive: late) and that click's beat in the bar, or nothing when there is no
    // click yet or the stroke is too far from every click.
    std::optional<StrokeTiming> Place(double at) const;
    // Places the stroke and keeps it; true when it was timed.
    bool Stroke(double at);
    // A new exercise: no clicks, no strokes.
    void Reset();

    const std::vector<StrokeTiming>& Timings() const { return mTimings; }
    std::optional<double> LastClick() const { return mLastClick; }

private:
    double mInterval = 0; // seconds between clicks; 0: no tempo
    int32_t mMeter = 4;
    std::optional<double> mLastClick;
    int32_t mLastBeat = 1;
    std::vector<StrokeTiming> mTimings;
};

} // namespace rp
