#pragma once

#include "score/HitLevel.h"
#include "score/TimingSummary.h"

namespace rp {

// What the notation player needs from the level it plays in: the timing windows and the
// counters. The game scene's manager implements it; the player never knows the game.
class IHitJudge {
public:
    virtual ~IHitJudge() = default;

    // The hub's facade of Services::HitJudge: the judge of the loaded level, or null outside one.
    static IHitJudge* Current();

    // Half-width of the widest window, in seconds: a note is missed once it is this far behind.
    virtual float NormalTime() const = 0;
    // Classes an offset in seconds (stroke time minus note time); Null means outside every window.
    virtual HitLevel Judge(float delta) const = 0;
    virtual void AddHit(HitLevel level) = 0;
    // A note that passed unplayed.
    virtual void AddMiss() = 0;
    // A stroke that hit a note (rolls aside): its offset and its place in the bar.
    virtual void AddTiming(const StrokeTiming& timing) { (void)timing; }
    // Once for every stroke the player takes off its queue.
    virtual void OnBeatFrame() = 0;
};

} // namespace rp
