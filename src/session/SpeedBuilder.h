#pragma once

#include <cstdint>

namespace rp {

// The trainer's speed builder: the exercise starts at StartBpm and moves by Step towards TargetBpm
// every EveryBars bars, then stays there. Kept with the other metronome settings.
class SpeedBuilder {
public:
    // The tempo slider's range: what the pad is asked to play.
    static constexpr int32_t kMinBpm = 40;
    static constexpr int32_t kMaxBpm = 200;
    static constexpr int32_t kMaxStep = 20;
    static constexpr int32_t kMaxBars = 16;

    bool On = false;
    int32_t StartBpm = 60;
    int32_t Step = 5;
    int32_t EveryBars = 4;
    int32_t TargetBpm = 80;

    // The tempo of bar `bar` of the exercise (0: its first bar), on the settings clamped into
    // their ranges.
    int32_t TempoAtBar(int64_t bar) const;
    // The first bar played at the target (0 when the start is the target).
    int64_t FirstBarAtTarget() const;
    // Every value in its range: tempos within the slider's, a step of 1 to kMaxStep, 1 to kMaxBars.
    SpeedBuilder Clamped() const;
};

} // namespace rp
