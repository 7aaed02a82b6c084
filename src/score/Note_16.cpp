/*
 * Picks the picture for a sixteenth-family piece from its rest flag, its beams and, when it is
 * beamed on both sides, its neighbours' lengths.
 */
#include "score/Note_16.h"

#include "score/LengthType.h"
#include "score/NoteVisuals.h"

namespace rp {

std::vector<std::pair<std::string_view, Node*>> Note_16::Glyphs() const
{
    return {{"_0_16", Pick(_0_16, "_0_16")}, {"_8_16", Pick(_8_16, "_8_16")},    {"_16_0", Pick(_16_0, "_16_0")},
            {"_16_8", Pick(_16_8, "_16_8")}, {"_16_16", Pick(_16_16, "_16_16")}, {"_16_", Pick(_16_, "_16_")},
            {"_null", Pick(_null, "_null")}};
}

void Note_16::OnInit()
{
    BaseNote::OnInit();
    // 80 ticks are two thirds of a plain sixteenth's 120, so the piece narrows in the same ratio.
    if (Length() == 80) SetWidth(Width() * 2.0f / 3.0f);
    const int32_t previous = destItem ? static_cast<int32_t>(destItem->length) : 0;
    const int32_t next = nextItem ? static_cast<int32_t>(nextItem->length) : 0;
    ShowGlyph(ChooseGlyph(item && item->isRest, connectL, connectR, previous, Length(), next));
}

void Note_16::SetColor(const Color& color)
{
    ColorGlyphs(color);
}

std::string_view Note_16::ChooseGlyph(bool isRest, bool left, bool right, int32_t previousLength, int32_t,
                                      int32_t nextLength)
{
    if (isRest) return "_null";
    if (left && right) {
        // Between two beams the previous length is tested first; the next one matters only after a
        // sixteenth.
        if (IsSixteenthFamily(previousLength)) return IsEighthFamily(nextLength) ? "_16_8" : "_16_16";
        if (previousLength == 60) return "_16_16";
        if (IsEighthFamily(previousLength)) return "_8_16";
        // An empty name matches no entry in Glyphs().
        return "";
    }
    if (left) return "_16_0";
    if (right) return "_0_16";
    return "_16_";
}

} // namespace rp
