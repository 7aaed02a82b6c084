/*
 * Maps a written piece to the name of the glyph child that draws it. Each length family is a
 * constant record of names, and Choose picks one from the piece kind and its beams. Sixteenths and
 * thirty-seconds beamed on both sides also consult the neighbours' lengths through a function
 * pointer.
 */
#include "score/NoteFamilies.h"

#include "score/LengthType.h"

namespace rp {

namespace {

constexpr int32_t kThirtySecond = static_cast<int32_t>(LengthType::_32L);

// The previous length is tested first, and the next one matters only after a sixteenth: sixteenth
// before and eighth after gives "_16_8", but an eighth before gives "_8_16" whatever follows. A
// previous length outside these families gives an empty name.
std::string_view SixteenthBothWays(int32_t previousLength, int32_t nextLength)
{
    if (IsSixteenthFamily(previousLength)) return IsEighthFamily(nextLength) ? "_16_8" : "_16_16";
    if (previousLength == kThirtySecond) return "_16_16";
    if (IsEighthFamily(previousLength)) return "_8_16";
    return "";
}

// Here the next length counts only after a thirty-second; following a sixteenth or an eighth, the
// previous length alone decides.
std::string_view ThirtySecondBothWays(int32_t previousLength, int32_t nextLength)
{
    if (previousLength == kThirtySecond) {
        if (IsSixteenthFamily(nextLength)) return "_32_16";
        if (IsEighthFamily(nextLength)) return "_32_8";
        return "_32_32";
    }
    if (IsSixteenthFamily(previousLength)) return "_16_32";
    if (IsEighthFamily(previousLength)) return "_8_32";
    return "";
}

// Each table holds every non-empty name Choose can return for its family, so a new return value
// above needs an entry here. NoteFamily keeps only a span over the table, which must therefore
// have static lifetime.
constexpr std::string_view kWholeGlyphs[] = {"_null", "_1_1"};
constexpr std::string_view kHalfGlyphs[] = {"_null", "_2_2"};
constexpr std::string_view kQuarterGlyphs[] = {"_null", "_4_4"};
constexpr std::string_view kEighthGlyphs[] = {"_0_8", "_8_0", "_8_8", "_8_", "_null"};
constexpr std::string_view kSixteenthGlyphs[] = {"_0_16", "_8_16", "_16_0", "_16_8", "_16_16", "_16_", "_null"};
constexpr std::string_view kThirtySecondGlyphs[] = {"_0_32",  "_8_32",  "_16_32", "_32_0", "_32_8",
                                                    "_32_16", "_32_32", "_32_",   "_null"};

} // namespace

std::string_view NoteFamily::Choose(Piece piece, Beam beam, int32_t previousLength, int32_t nextLength) const
{
    // Rests come first, so beams and neighbours have no effect on them.
    if (piece == Piece::Rest) return "_null";
    switch (beam) {
        case Beam::Both:
            // A set function takes precedence, which is why the families that have one leave
            // BothWays empty.
            return ByNeighbours ? ByNeighbours(previousLength, nextLength) : BothWays;
        case Beam::Left:
            return ToLeft;
        case Beam::Right:
            return ToRight;
        case Beam::None:
            break;
    }
    return Alone;
}

// Whole, half and quarter pieces have no beams: one glyph whatever their neighbours.
const NoteFamily kWholeNotes{kWholeGlyphs, 0, "_1_1", "_1_1", "_1_1", "_1_1"};
// The values after the table are the triplet length, then the glyphs for no beam, left, right and
// both. 640 is two thirds of the plain half's 960 ticks.
const NoteFamily kHalfNotes{kHalfGlyphs, 640, "_2_2", "_2_2", "_2_2", "_2_2"};
const NoteFamily kQuarterNotes{kQuarterGlyphs, 320, "_4_4", "_4_4", "_4_4", "_4_4"};
const NoteFamily kEighthNotes{kEighthGlyphs, 160, "_8_", "_8_0", "_0_8", "_8_8"};
const NoteFamily kSixteenthNotes{kSixteenthGlyphs, 80, "_16_", "_16_0", "_0_16", "", SixteenthBothWays};
const NoteFamily kThirtySecondNotes{kThirtySecondGlyphs, 0, "_32_", "_32_0", "_0_32", "", ThirtySecondBothWays};

} // namespace rp
