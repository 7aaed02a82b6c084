#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rp {

enum class Piece : uint8_t { Note, Rest };

// The neighbours a piece beams to.
enum class Beam : uint8_t { None, Left, Right, Both };

constexpr Beam BeamOf(bool toLeft, bool toRight)
{
    if (toLeft && toRight) return Beam::Both;
    if (toLeft) return Beam::Left;
    return toRight ? Beam::Right : Beam::None;
}

// One length family of written pieces: its glyph children (`_null`, the rest, among them), the
// triplet length drawn at two thirds of the width (0: none) and the glyph of each beaming.
struct NoteFamily {
    std::span<const std::string_view> Glyphs;
    int32_t TripletLength = 0;
    std::string_view Alone;
    std::string_view ToLeft;
    std::string_view ToRight;
    std::string_view BothWays;
    // Beamed both ways where the neighbours' lengths decide (null: BothWays).
    std::string_view (*ByNeighbours)(int32_t previousLength, int32_t nextLength) = nullptr;

    // The glyph for a piece from its beams and its neighbours' lengths (0 when there is none).
    std::string_view Choose(Piece piece, Beam beam, int32_t previousLength, int32_t nextLength) const;
};

extern const NoteFamily kWholeNotes;        // 1920 ticks
extern const NoteFamily kHalfNotes;         // 640 (triplet), 960, 1440 (dotted)
extern const NoteFamily kQuarterNotes;      // 320 (triplet), 480, 720 (dotted)
extern const NoteFamily kEighthNotes;       // 160 (triplet), 240, 360 (dotted)
extern const NoteFamily kSixteenthNotes;    // 80 (triplet), 120, 180 (dotted)
extern const NoteFamily kThirtySecondNotes; // 60

} // namespace rp
