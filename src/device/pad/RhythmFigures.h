#pragma once
// Where the strokes of each rhythm figure fall within a beat, in beats from the beat's start.
// The pad carries its own copy of the Rhythmic table; the app can hand it the loaded table.

#include "platform/ble/BleEnums.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

class RhythmFigures {
public:
    // The figures the pad ships with.
    static RhythmFigures Defaults();

    // Parses a Knock text ("0-0.5-0.75"); nullopt when a piece is not a number in [0, 1).
    static std::optional<std::vector<float>> ParseKnock(std::string_view knock);

    void Set(uint8_t figure, std::vector<float> strokes);
    // Strokes of a figure; none for `None` and for figures the pad does not know.
    const std::vector<float>& Strokes(uint8_t figure) const;
    bool Knows(uint8_t figure) const { return mFigures.count(figure) > 0; }

private:
    std::map<uint8_t, std::vector<float>> mFigures;
};

} // namespace rp
