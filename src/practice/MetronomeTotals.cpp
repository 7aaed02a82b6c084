/*
 * Turns stroke counts into an accuracy with its text, and hands out practice time in whole seconds
 * while remembering how far it has been reported.
 */
#include "practice/MetronomeTotals.h"

#include <cstdio>

namespace rp {

MetronomeAccuracy AccuracyOf(int32_t late, int32_t right, int32_t early, int32_t miss)
{
    MetronomeAccuracy out;
    // Summed in 64 bits, since four large 32-bit counts could overflow.
    const int64_t all = int64_t(late) + right + early + miss;
    if (all == 0) {
        out.Text = "0%";
        return out;
    }
    out.Percent = static_cast<float>(right) / static_cast<float>(all) * 100.f;
    char text[48];
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(out.Percent));
    out.Text = text;
    return out;
}

int32_t PracticeTimeLedger::Take(float elapsed)
{
    const float open = elapsed - mReported;
    // Exactly 60 is not yet due. At 95.5 the answer is 95, and the next report needs more than
    // 155.5; the negated test also turns NaN away.
    if (!(open > MinSeconds)) return 0;
    mReported = elapsed;
    return static_cast<int32_t>(open);
}

} // namespace rp
