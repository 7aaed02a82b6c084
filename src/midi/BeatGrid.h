#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rp {

// The grids a played beat is snapped to, and the choice between them for one beat.
class BeatGrid {
public:
    // In the order a tie is broken: the plainer writing first.
    enum class Kind { Sixteenth, EighthTriplet, ThirtySecond, SixteenthTriplet };
    static constexpr Kind All[] = {Kind::Sixteenth, Kind::EighthTriplet, Kind::ThirtySecond, Kind::SixteenthTriplet};

    static int32_t Step(Kind kind);
    static bool IsTriplet(Kind kind);
    // "16", "8t", "32", "16t": what `--grid` takes.
    static const char* Name(Kind kind);
    static std::optional<Kind> Parse(std::string_view name);
    // The grid's points fall on the beat's start and end.
    static bool Fits(Kind kind, int32_t beatTicks);

    struct Choice {
        Kind Grid = Kind::Sixteenth;
        std::vector<int32_t> Snapped; // per offset, ticks from the beat's start (the beat's end included)
    };

    // Snaps onsets at `offsets` ticks into a beat of `beatTicks` to the grid of the smallest total
    // distance; a point that only a finer grid has (a 32nd, a 16th triplet, a triplet off the
    // 16ths) costs a little extra, so a slightly early or late 16th stays a 16th. `fixed` allows
    // only that grid (the caller checks that it fits).
    static Choice Choose(const std::vector<double>& offsets, int32_t beatTicks, std::optional<Kind> fixed = {});
};

} // namespace rp
