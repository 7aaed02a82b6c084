#include "midi/BeatGrid.h"

#include <cmath>
#include <limits>

namespace rp {

namespace {

// Extra ticks a snapped onset costs where a plainer grid has no point: a triplet off the 16ths,
// more for a 16th triplet off the 8th triplets and for a 32nd; swung 8ths still win as triplets.
double Penalty(BeatGrid::Kind kind, int32_t snapped)
{
    double cost = 0;
    if (BeatGrid::IsTriplet(kind) && snapped % 120) cost += 8.0;
    if (kind == BeatGrid::Kind::SixteenthTriplet && snapped % 160) cost += 20.0;
    if (kind == BeatGrid::Kind::ThirtySecond && snapped % 120) cost += 15.0;
    return cost;
}

} // namespace

int32_t BeatGrid::Step(Kind kind)
{
    switch (kind) {
        case Kind::Sixteenth:
            return 120;
        case Kind::EighthTriplet:
            return 160;
        case Kind::ThirtySecond:
            return 60;
        case Kind::SixteenthTriplet:
            return 80;
    }
    return 120;
}

bool BeatGrid::IsTriplet(Kind kind)
{
    return kind == Kind::EighthTriplet || kind == Kind::SixteenthTriplet;
}

const char* BeatGrid::Name(Kind kind)
{
    switch (kind) {
        case Kind::Sixteenth:
            return "16";
        case Kind::EighthTriplet:
            return "8t";
        case Kind::ThirtySecond:
            return "32";
        case Kind::SixteenthTriplet:
            return "16t";
    }
    return "16";
}

std::optional<BeatGrid::Kind> BeatGrid::Parse(std::string_view name)
{
    for (Kind k : All)
        if (name == Name(k)) return k;
    return std::nullopt;
}

bool BeatGrid::Fits(Kind kind, int32_t beatTicks)
{
    return beatTicks > 0 && beatTicks % Step(kind) == 0;
}

BeatGrid::Choice BeatGrid::Choose(const std::vector<double>& offsets, int32_t beatTicks, std::optional<Kind> fixed)
{
    Choice best;
    double bestCost = std::numeric_limits<double>::infinity();
    for (Kind kind : All) {
        if (fixed ? kind != *fixed : !Fits(kind, beatTicks)) continue;
        const int32_t step = Step(kind);
        Choice c{kind, {}};
        double cost = 0;
        for (double offset : offsets) {
            const int32_t snapped = int32_t(std::lround(offset / step)) * step;
            c.Snapped.push_back(snapped);
            cost += std::abs(offset - snapped) + (fixed ? 0.0 : Penalty(kind, snapped));
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(c);
        }
    }
    if (bestCost == std::numeric_limits<double>::infinity()) {
        // No grid fits so short a beat: the beat itself is the grid.
        best.Grid = Kind::ThirtySecond;
        for (double offset : offsets) best.Snapped.push_back(offset * 2 < beatTicks ? 0 : beatTicks);
    }
    return best;
}

} // namespace rp
