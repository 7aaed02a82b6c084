/*
 * Shows a whole-note piece as one of two pictures, chosen solely by whether its item is a rest.
 */
#include "score/Note_1.h"

#include "score/NoteVisuals.h"

namespace rp {

std::vector<std::pair<std::string_view, Node*>> Note_1::Glyphs() const
{
    return {{"_null", Pick(_null, "_null")}, {"_1_1", Pick(_1_1, "_1_1")}};
}

void Note_1::OnInit()
{
    // Base initialisation comes before the glyph choice, which reads the item and the connect
    // flags.
    BaseNote::OnInit();
    const int32_t previous = destItem ? static_cast<int32_t>(destItem->length) : 0;
    const int32_t next = nextItem ? static_cast<int32_t>(nextItem->length) : 0;
    ShowGlyph(ChooseGlyph(item && item->isRest, connectL, connectR, previous, Length(), next));
}

void Note_1::SetColor(const Color& color)
{
    ColorGlyphs(color);
}

std::string_view Note_1::ChooseGlyph(bool isRest, bool, bool, int32_t, int32_t, int32_t)
{
    return isRest ? "_null" : "_1_1";
}

} // namespace rp
