#pragma once

#include <cstdint>

namespace rp {

// The General MIDI percussion keys (35-81 on channel 10) sorted by what plays them: the feet
// (bass drums 35 and 36, hi-hat pedal 44) or the hands (snare, rim, toms, hi-hats, cymbals,
// percussion). Keys outside the GM range are neither.
class GmDrumMap {
public:
    enum class Part { Hands, Feet, Outside };

    static constexpr int32_t DrumChannel = 9; // channel 10 as musicians count

    static Part PartOf(int32_t note);
};

} // namespace rp
