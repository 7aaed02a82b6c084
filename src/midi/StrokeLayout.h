#pragma once

#include "midi/MetreMap.h"

#include <cstdint>
#include <map>
#include <vector>

namespace rp {

// Writes quantised drum strokes as score entries the way drum parts are written: a stroke lasts
// until the next one, a rest stands only where a whole beat is empty (from that beat's start to
// the next stroke), and the last stroke fills its beat; the last bar is filled with rests.
// What the converter cannot write is cut, not tied: a stroke ends at its bar line, a stroke does
// not run into a triplet beat, and in a triplet beat every stroke and rest is one triplet step,
// so each bracket holds exactly three; the time cut off is a rest.
class StrokeLayout {
public:
    static constexpr int32_t RestPitch = 0;

    struct Stroke {
        int64_t Tick = 0; // score ticks, on the grid of its beat
        int32_t Pitch = 38;
    };
    struct Entry {
        int32_t Pitch = RestPitch;
        int64_t From = 0;
        int64_t To = 0;
        bool operator==(const Entry&) const = default;
    };

    // `strokes` in tick order at distinct ticks; `tripletSteps` maps a beat's index to its
    // triplet step (80 or 160); beats not listed are straight. The entries start at the bar of
    // the first stroke.
    static std::vector<Entry> Lay(const std::vector<Stroke>& strokes, const MetreMap& metre,
                                  const std::map<int64_t, int32_t>& tripletSteps);
};

} // namespace rp
