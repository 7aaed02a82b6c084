#pragma once

#include "midi/MidiFile.h"

#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

namespace rp {

// A literal transcription of a MIDI track into the score JSON the converter reads: one entry per
// stroke (its note-on to its note-off, cut at the next stroke) and one rest (pitch 0) per gap, in
// time order, with durations in ticks of 480 per quarter and onsets in seconds along the tempo
// map; note numbers pass through as pitches. Drum files for pupils go through MidiImport instead.
class MidiScore {
public:
    // MIDI note number to score pitch; notes not listed pass through unchanged.
    using PitchMap = std::map<int32_t, int32_t>;

    static constexpr int32_t RestPitch = 0;

    // Refused with the reason when the score would be too long for the converter to read.
    [[nodiscard]] static tl::expected<nlohmann::json, std::string> TryToScoreJson(const MidiFile& midi,
                                                                                  const PitchMap& map = {});
    // The same, with an empty score in place of a refused one.
    static nlohmann::json ToScoreJson(const MidiFile& midi, const PitchMap& map = {});
    // A JSON object {"36": 38, ...}; refused with the reason when it is not one.
    [[nodiscard]] static tl::expected<PitchMap, std::string> ParsePitchMap(const std::string& jsonText);
};

} // namespace rp
