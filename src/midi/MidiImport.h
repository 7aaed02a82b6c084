#pragma once

#include "midi/BeatGrid.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

namespace rp {

// Turns a General MIDI drum file into a score JSON a pupil can read and play: the hand-played
// drums and cymbals of channel 10 become strokes (accented from a velocity on), strokes closer
// than a flam are one, onsets are snapped per beat to a straight or triplet grid, and each stroke
// is written up to the next (see StrokeLayout). Tempo and metre changes are kept. Pure: bytes in,
// a score or the reason it cannot be made out; `rhythmpad-tool score from-midi` and the server's
// song upload both call it.
class MidiImport {
public:
    enum class Parts { Hands, All };
    // MIDI note number to score pitch.
    using PitchMap = std::map<int32_t, int32_t>;

    // The converter's cap on a score's entries and the most entries a note of `duration` ticks
    // can take there: a file whose score could not be read back is refused here.
    static constexpr uint64_t MaxScoreEntries = 1'000'000;
    static constexpr uint64_t EntryBound(int64_t duration)
    {
        return 2 * (uint64_t(duration > 0 ? duration : 0) / 60 + 1);
    }

    struct Options {
        int32_t Accent = 100; // velocity from which a stroke is accented
        Parts Keep = Parts::Hands;
        PitchMap Map;                       // before the drum map; a pitch that is no stroke leaves the note out
        std::optional<BeatGrid::Kind> Grid; // none: chosen per beat
        double MaxMoveMs = 40;
        double FlamMs = 30;
        size_t MaxBytes = size_t(4) << 20;
        double MaxSeconds = 1800;
    };

    struct Report {
        int32_t NoteOns = 0;      // on the drum channel
        int32_t LeftOut = 0;      // feet, keys outside the drum map, notes mapped to no stroke
        int32_t Simultaneous = 0; // merged into a stroke at the same tick
        int32_t Flams = 0;        // merged into a stroke less than a flam before or after it
        int32_t OnGrid = 0;       // merged because they snapped to one point
        int32_t Strokes = 0;
        int32_t Accented = 0;
        int32_t Rests = 0; // rest entries
        int32_t Moved = 0;
        double LargestMoveMs = 0;
        std::string LargestAt; // "bar 3, beat 2"
        int32_t BeatsByGrid[4] = {};

        std::string MovedLine() const;
        std::vector<std::string> Lines() const;
    };

    struct Result {
        nlohmann::json Score;
        Report Summary;
    };

    [[nodiscard]] static tl::expected<Result, std::string> Convert(const std::vector<uint8_t>& bytes,
                                                                   const Options& options);

    // The refusal of a file of `size` bytes, so a caller need not read a huge file to hear it.
    static std::optional<std::string> TooLarge(uintmax_t size, const Options& options);

    // The score pitches a stroke can have, and the accented form of each.
    static bool IsStrokePitch(int32_t pitch);
    static int32_t Accented(int32_t pitch);
};

} // namespace rp
