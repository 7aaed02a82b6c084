#pragma once

#include "midi/MidiFile.h"

#include <cstdint>
#include <vector>

namespace rp {

// Seconds at a tick of a MIDI file along its tempo changes (120 BPM before the first). The seconds
// at each change are summed once, so a lookup is a binary search.
class MidiTempoMap {
public:
    explicit MidiTempoMap(const MidiFile& midi);

    // Fractional ticks are allowed: quantised positions fall between the file's ticks.
    double Seconds(double tick) const;
    // Microseconds per quarter in force at the tick.
    double MicrosPerQuarter(double tick) const;

private:
    struct Change {
        int64_t Tick;
        double Seconds; // at Tick
        double Micros;  // per quarter from Tick on
    };
    const Change* Before(double tick) const;

    int32_t mDivision;
    std::vector<Change> mChanges;
};

} // namespace rp
