/*
 * Picks the picture for an eighth-note piece from its rest flag and beams alone, narrows the
 * triplet form and colours the extra parts along with the glyphs.
 */
#include "score/Note_8.h"

#include "score/NoteVisuals.h"

namespace rp {

std::vector<std::pair<std::string_view, Node*>> Note_8::Glyphs() const
{
    return {{"_0_8", Pick(_0_8, "_0_8")},
            {"_8_0", Pick(_8_0, "_8_0")},
            {"_8_8", Pick(_8_8, "_8_8")},
            {"_8_", Pick(_8_, "_8_")},
            {"_null", Pick(_null, "_null")}};
}

void Note_8::OnInit()
{
    BaseNote::OnInit();
    // 160 ticks are two thirds of 240, so the width shrinks in the same ratio.
    if (Length() == 160) SetWidth(Width() * 2.0f / 3.0f);
    const int32_t previous = destItem ? static_cast<int32_t>(destItem->length) : 0;
    const int32_t next = nextItem ? static_cast<int32_t>(nextItem->length) : 0;
    ShowGlyph(ChooseGlyph(item && item->isRest, connectL, connectR, previous, Length(), next));
}

void Note_8::SetColor(const Color& color)
{
    ColorGlyphs(color);
    for (const auto& g : graphics) NoteVisuals::SetColor(g.Get(), color);
}

std::string_view Note_8::ChooseGlyph(bool isRest, bool left, bool right, int32_t, int32_t, int32_t)
{
    if (isRest) return "_null";
    // Both beams must be tested before either single one, or a middle piece would be drawn as the
    // end of its group.
    if (left && right) return "_8_8";
    if (left) return "_8_0";
    if (right) return "_0_8";
    return "_8_";
}

} // namespace rp
