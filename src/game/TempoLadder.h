#pragma once

namespace rp {

// When the tempo ladder moves the practice speed. Percent throughout; the defaults are the
// level's settings unless a caller gives others.
struct TempoLadderSettings {
    int RiseAt = 90; // a pass at or above this hit rate speeds up
    int FallAt = 60; // a pass below this one slows down
    int Step = 5;
    int Min = 50;
    int Max = 100;
};

// The speed after one judged pass: one step up after a clean pass, one down after a poor one,
// within the bounds; unchanged in between.
class TempoLadder {
public:
    TempoLadder() = default;
    explicit TempoLadder(const TempoLadderSettings& settings) : mSettings(settings) {}

    int Next(int speedPercent, int hitRatePercent) const;
    const TempoLadderSettings& Settings() const { return mSettings; }

private:
    TempoLadderSettings mSettings;
};

} // namespace rp
