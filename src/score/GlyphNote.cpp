/*
 * Picks the glyph to show from the piece, its beam and the neighbours' lengths, and colours glyphs
 * and extra parts alike. Glyph nodes are found by name on demand and cached.
 */
#include "score/GlyphNote.h"

#include "engine/Node.h"
#include "score/NoteVisuals.h"

namespace rp {

std::vector<std::pair<std::string_view, Node*>> GlyphNote::Glyphs() const
{
    // Looked up once; a glyph destroyed since is looked up again.
    mGlyphNodes.resize(mFamily.Glyphs.size());
    Node* self = GetNode();
    std::vector<std::pair<std::string_view, Node*>> glyphs;
    glyphs.reserve(mFamily.Glyphs.size());
    for (size_t i = 0; i < mFamily.Glyphs.size(); ++i) {
        Node* node = mGlyphNodes[i].Get();
        if (!node && self) {
            node = self->Find(mFamily.Glyphs[i]);
            mGlyphNodes[i] = Ref<Node>(node);
        }
        // A glyph that is not found stays in the list as null, in family order.
        glyphs.emplace_back(mFamily.Glyphs[i], node);
    }
    return glyphs;
}

void GlyphNote::OnInit()
{
    BaseNote::OnInit();
    // Three triplet notes share the space of two plain ones, so a width of 90 becomes 60.
    if (mFamily.TripletLength != 0 && Length() == mFamily.TripletLength) SetWidth(Width() * 2.0f / 3.0f);
    // A missing neighbour counts as length 0.
    const int32_t previous = destItem ? static_cast<int32_t>(destItem->length) : 0;
    const int32_t next = nextItem ? static_cast<int32_t>(nextItem->length) : 0;
    const Piece piece = item && item->isRest ? Piece::Rest : Piece::Note;
    ShowGlyph(mFamily.Choose(piece, BeamOf(connectL, connectR), previous, next));
}

void GlyphNote::SetColor(const Color& color)
{
    ColorGlyphs(color);
    for (const auto& g : graphics) NoteVisuals::SetColor(g.Get(), color);
}

} // namespace rp
