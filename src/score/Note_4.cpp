/*
 * Shows a quarter-note piece as a rest or a note picture, narrows the triplet form and colours the
 * extra parts too.
 */
#include "score/Note_4.h"

#include "score/NoteVisuals.h"

namespace rp {

std::vector<std::pair<std::string_view, Node*>> Note_4::Glyphs() const
{
    return {{"_null", Pick(_null, "_null")}, {"_4_4", Pick(_4_4, "_4_4")}};
}

void Note_4::OnInit()
{
    BaseNote::OnInit();
    // 320 ticks are two thirds of 480, and the width follows.
    if (Length() == 320) SetWidth(Width() * 2.0f / 3.0f);
    const int32_t previous = destItem ? static_cast<int32_t>(destItem->length) : 0;
    const int32_t next = nextItem ? static_cast<int32_t>(nextItem->length) : 0;
    ShowGlyph(ChooseGlyph(item && item->isRest, connectL, connectR, previous, Length(), next));
}

void Note_4::SetColor(const Color& color)
{
    ColorGlyphs(color);
    // A reference that resolves to null is skipped inside NoteVisuals::SetColor.
    for (const auto& g : graphics) NoteVisuals::SetColor(g.Get(), color);
}

std::string_view Note_4::ChooseGlyph(bool isRest, bool, bool, int32_t, int32_t, int32_t)
{
    return isRest ? "_null" : "_4_4";
}

} // namespace rp
