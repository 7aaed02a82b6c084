#pragma once

#include "game/CountIn.h"

#include <vector>

namespace rp {

// Whether a level's song runs, stands paused, or counts one bar in before it runs on from where
// it stopped. Pure state on a caller's clock; the heads-up display stops and starts the music.
class LevelPause {
public:
    enum class Phase { Running, Paused, CountingIn };

    Phase State() const { return mPhase; }
    bool Running() const { return mPhase == Phase::Running; }

    // Running or counting in → paused; false when already paused.
    bool Pause();
    // Paused → counting in: one bar of `numerator` beats from `now`, the music due after it.
    // False when not paused.
    bool Resume(double now, float bpm, int numerator);
    // While counting in: the beats that fell up to `now` go to `fell`; true on the step that
    // ends the count (the music is due), after which the level runs.
    bool Tick(double now, std::vector<const CountInBeat*>* fell = nullptr);
    // Back to running at once (a restart or a quit).
    void Reset();

    const CountInRun& Count() const { return mCount; }
    double ResumeAt() const { return mResumeAt; }

private:
    Phase mPhase = Phase::Running;
    CountInRun mCount;
    double mResumeAt = 0;
};

} // namespace rp
