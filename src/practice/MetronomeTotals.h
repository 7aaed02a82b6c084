#pragma once
// The arithmetic of the trainer: the accuracy of the pad's totals and the practice time still to
// be reported.

#include <cstdint>
#include <string>

namespace rp {

struct MetronomeAccuracy {
    float Percent = 0; // right / all strokes × 100, single precision
    std::string Text;  // two decimals and "%", or "0%" when there is nothing to count
};

// All four zero give 0 and "0%"; so does a sum of zero reached through negative totals (the
// pad's counters read as signed), where a division would give no number.
MetronomeAccuracy AccuracyOf(int32_t late, int32_t right, int32_t early, int32_t miss);

// The practice time of one exercise, so that what was reported is never reported again: an
// exercise is reported once it has run more than MinSeconds; what it runs on after a report is
// reported again only when that part alone is longer than MinSeconds.
class PracticeTimeLedger {
public:
    static constexpr float MinSeconds = 60.f;

    // A new exercise begins: nothing of it is reported yet.
    void Restart() { mReported = 0; }
    // Whole seconds to report for an exercise that has run `elapsed` seconds; 0 when nothing is
    // due. A non-zero answer counts as reported.
    int32_t Take(float elapsed);
    float Reported() const { return mReported; }

private:
    float mReported = 0;
};

} // namespace rp
