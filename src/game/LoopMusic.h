#pragma once

#include "game/LoopPass.h"

#include <cstdint>

namespace rp {

class AudioComponent;

// The music side of a loop: each time the music reaches the loop's end it goes back to the start,
// as far past it as it ran past the end, and the song time the notation player counts runs on
// across the seam (one loop's length more each time round), so no pass gains or loses time.
class LoopMusic {
public:
    // `clip`: the loop's ends in seconds of the music's track.
    void Start(const LoopSpan& clip);
    void Stop() { *this = {}; }
    bool Active() const { return mSpan.Valid(); }
    const LoopSpan& Span() const { return mSpan; }
    int32_t Wraps() const { return mWraps; }

    // The music has reached the loop's end at track time `clipNow`.
    bool Due(double clipNow) const { return Active() && clipNow >= mSpan.End; }
    // Brings the music back (call when Due); false when the track cannot move.
    bool Wrap(AudioComponent& audio);
    // The song time of track time `clipNow` as the player counts it.
    double Unwrapped(double clipNow) const { return clipNow + mWraps * mSpan.Length(); }

private:
    LoopSpan mSpan;
    int32_t mWraps = 0;
};

} // namespace rp
