#pragma once
// The calibration's metronome: a WAV of short clicks at known times, made in memory.

#include <cstdint>
#include <vector>

namespace rp {

struct ClickTrack {
    std::vector<uint8_t> Wav;   // 16-bit mono PCM
    std::vector<double> Clicks; // seconds from the start of the sound, one per click
    double Length = 0;          // seconds
};

// `count` clicks `interval` seconds apart after `lead` seconds of silence, with `tail` seconds of
// silence after the last; every fourth click, from the first, is higher.
ClickTrack MakeClickTrack(int count, double interval, double lead = 1.0, double tail = 1.0, int sampleRate = 22050);

} // namespace rp
