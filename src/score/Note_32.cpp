/*
 * Picks the picture for a piece by its rest flag and beams, and between two beams by the
 * neighbours' lengths as well; unlike the longer notes with triplet forms, it leaves its width
 * alone.
 */
#include "score/Note_32.h"

#include "score/LengthType.h"
#include "score/NoteVisuals.h"

namespace rp {

std::vector<std::pair<std::string_view, Node*>> Note_32::Glyphs() const
{
    return {{"_0_32", Pick(_0_32, "_0_32")},    {"_8_32", Pick(_8_32, "_8_32")}, {"_16_32", Pick(_16_32, "_16_32")},
            {"_32_0", Pick(_32_0, "_32_0")},    {"_32_8", Pick(_32_8, "_32_8")}, {"_32_16", Pick(_32_16, "_32_16")},
            {"_32_32", Pick(_32_32, "_32_32")}, {"_32_", Pick(_32_, "_32_")},    {"_null", Pick(_null, "_null")}};
}

void Note_32::OnInit()
{
    BaseNote::OnInit();
    const int32_t previous = destItem ? static_cast<int32_t>(destItem->length) : 0;
    const int32_t next = nextItem ? static_cast<int32_t>(nextItem->length) : 0;
    ShowGlyph(ChooseGlyph(item && item->isRest, connectL, connectR, previous, Length(), next));
}

void Note_32::SetColor(const Color& color)
{
    ColorGlyphs(color);
}

std::string_view Note_32::ChooseGlyph(bool isRest, bool left, bool right, int32_t previousLength, int32_t,
                                      int32_t nextLength)
{
    if (isRest) return "_null";
    if (left && right) {
        // Only after another 60 does the next length decide: 60 then 120 gives _32_16, while 60
        // then 60 falls through to _32_32.
        if (previousLength == 60) {
            if (IsSixteenthFamily(nextLength)) return "_32_16";
            if (IsEighthFamily(nextLength)) return "_32_8";
            return "_32_32";
        }
        if (IsSixteenthFamily(previousLength)) return "_16_32";
        if (IsEighthFamily(previousLength)) return "_8_32";
        return "";
    }
    // With a single beam the neighbour's length plays no part.
    if (left) return "_32_0";
    if (right) return "_0_32";
    return "_32_";
}

} // namespace rp
