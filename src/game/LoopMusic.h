#pragma once

#include "game/LoopPass.h"

#include <cstdint>

namespace rp {

class AudioComponent;

// The music side of a loop. Where the output can, the music goes round by itself, sample for
// sample (an A–B range on the track); else, each time it has reached the loop's end, Wrap brings
// it back as far past the start as it ran past the end. Either way the song time the notation
// player counts runs on across the seam (one loop's length more each time round), so no pass
// gains or loses time.
class LoopMusic {
public:
    // `clip`: the loop's ends in seconds of the music's track.
    void Start(const LoopSpan& clip, AudioComponent* audio);
    void Stop(AudioComponent* audio);
    bool Active() const { return mSpan.Valid(); }
    // The output goes round by itself.
    bool Seamless() const { return mSeamless; }
    const LoopSpan& Span() const { return mSpan; }
    int32_t Wraps() const { return mWraps; }

    // The music has reached the loop's end at track time `clipNow` and must be brought back.
    bool Due(double clipNow) const { return Active() && !mSeamless && clipNow >= mSpan.End; }
    // Brings the music back (call when Due); false when the track cannot move.
    bool Wrap(AudioComponent& audio);
    // The song time of track time `clipNow` as the player counts it; a position that went back by
    // more than half the loop went round once more. Observe also keeps that count.
    double Unwrapped(double clipNow) const { return clipNow + WrapsAt(clipNow) * mSpan.Length(); }
    double Observe(double clipNow);

private:
    int32_t WrapsAt(double clipNow) const;

    LoopSpan mSpan;
    int32_t mWraps = 0;
    double mLast = 0;
    bool mSeamless = false;
};

} // namespace rp
