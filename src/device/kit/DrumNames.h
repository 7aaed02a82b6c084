#pragma once
// What a pupil calls the pad behind a General MIDI drum note, zone included: a kit sends one note
// per zone (the snare's head, rim and cross-stick), so rows of one pad read alike.

#include <cstdint>
#include <string>

namespace rp {

struct DrumPadName {
    std::string Pad;   // "军鼓"; empty for a note General MIDI gives no drum
    std::string Zone;  // "鼓边"; empty for a pad of one zone
    bool Foot = false; // played with a foot: the kick and the hi-hat pedal
};

DrumPadName DrumNameOf(int32_t note);
// "军鼓 · 鼓边", or "音符 N" for a note without a drum.
std::string DrumLabel(int32_t note);

} // namespace rp
