/*
 * Shows a half-note piece as a rest or a note picture and narrows the triplet form.
 */
#include "score/Note_2.h"

#include "score/NoteVisuals.h"

namespace rp {

std::vector<std::pair<std::string_view, Node*>> Note_2::Glyphs() const
{
    return {{"_null", Pick(_null, "_null")}, {"_2_2", Pick(_2_2, "_2_2")}};
}

void Note_2::OnInit()
{
    BaseNote::OnInit();
    // 640 ticks are two thirds of a plain half note's 960, so the width is cut in the same ratio.
    if (Length() == 640) SetWidth(Width() * 2.0f / 3.0f);
    const int32_t previous = destItem ? static_cast<int32_t>(destItem->length) : 0;
    const int32_t next = nextItem ? static_cast<int32_t>(nextItem->length) : 0;
    ShowGlyph(ChooseGlyph(item && item->isRest, connectL, connectR, previous, Length(), next));
}

void Note_2::SetColor(const Color& color)
{
    ColorGlyphs(color);
}

std::string_view Note_2::ChooseGlyph(bool isRest, bool, bool, int32_t, int32_t, int32_t)
{
    return isRest ? "_null" : "_2_2";
}

} // namespace rp
