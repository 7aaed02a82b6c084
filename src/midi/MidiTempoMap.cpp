/*
 * Builds a table of tempo changes, each with the seconds elapsed up to it, and answers lookups
 * from the entry in force at a tick. Both lookups go through Before and fall back to the default
 * tempo when it finds none.
 */
#include "midi/MidiTempoMap.h"

#include <algorithm>
#include <iterator>

namespace rp {

namespace {

constexpr double kDefaultMicros = 500000;

} // namespace

MidiTempoMap::MidiTempoMap(const MidiFile& midi) : mDivision(midi.TicksPerQuarter)
{
    double seconds = 0;
    int64_t at = 0;
    double micros = kDefaultMicros;
    for (const auto& t : midi.Tempos) {
        // The stretch up to a change runs at the tempo before it: at division 480, a first change
        // at tick 960 lies at 960 * 0.5 / 480 = 1 s. Tempos must be in tick order.
        seconds += double(t.Tick - at) * micros / 1e6 / mDivision;
        at = t.Tick;
        micros = t.MicrosPerQuarter;
        mChanges.push_back({t.Tick, seconds, micros});
    }
}

const MidiTempoMap::Change* MidiTempoMap::Before(double tick) const
{
    // The last change at or before the tick (a change at the tick itself applies from there on).
    auto after = std::upper_bound(mChanges.begin(), mChanges.end(), tick,
                                  [](double t, const Change& c) { return t < double(c.Tick); });
    if (after == mChanges.begin()) return nullptr;
    return &*std::prev(after);
}

double MidiTempoMap::Seconds(double tick) const
{
    const Change* c = Before(tick);
    if (!c) return tick * kDefaultMicros / 1e6 / mDivision;
    return c->Seconds + (tick - double(c->Tick)) * c->Micros / 1e6 / mDivision;
}

double MidiTempoMap::MicrosPerQuarter(double tick) const
{
    const Change* c = Before(tick);
    return c ? c->Micros : kDefaultMicros;
}

} // namespace rp
