#include "session/SpeedBuilder.h"

#include <algorithm>
#include <cstdlib>

namespace rp {

SpeedBuilder SpeedBuilder::Clamped() const
{
    SpeedBuilder c = *this;
    c.StartBpm = std::clamp(StartBpm, kMinBpm, kMaxBpm);
    c.TargetBpm = std::clamp(TargetBpm, kMinBpm, kMaxBpm);
    c.Step = std::clamp(Step, 1, kMaxStep);
    c.EveryBars = std::clamp(EveryBars, 1, kMaxBars);
    return c;
}

int32_t SpeedBuilder::TempoAtBar(int64_t bar) const
{
    const SpeedBuilder c = Clamped();
    // No more steps than it takes to the target, so nothing overflows.
    const int64_t distance = std::abs(int64_t(c.TargetBpm) - c.StartBpm);
    const int64_t steps = std::min(std::max<int64_t>(bar, 0) / c.EveryBars, distance);
    // A target below the start builds downwards, for a pupil slowing a rushed figure down.
    const int64_t moved = std::min(steps * c.Step, distance);
    return int32_t(c.TargetBpm >= c.StartBpm ? c.StartBpm + moved : c.StartBpm - moved);
}

int64_t SpeedBuilder::FirstBarAtTarget() const
{
    const SpeedBuilder c = Clamped();
    const int64_t distance = std::abs(int64_t(c.TargetBpm) - c.StartBpm);
    return (distance + c.Step - 1) / c.Step * c.EveryBars;
}

} // namespace rp
