#pragma once

#include "score/BaseNote.h"
#include "score/NoteFamilies.h"

#include <string_view>
#include <utility>
#include <vector>

namespace rp {

// A note visual that shows one glyph child of its length family (found by name: template
// fields cannot name glyphs, whose names start with "_") and colours it with `graphics`.
class GlyphNote : public BaseNote {
public:
    // Further parts coloured with the glyphs (stems, heads drawn apart).
    std::vector<Ref<Node>> graphics;

    void OnInit() override;
    void SetColor(const Color& color) override;

protected:
    explicit GlyphNote(const NoteFamily& family) : mFamily(family) {}
    std::vector<std::pair<std::string_view, Node*>> Glyphs() const override;

private:
    const NoteFamily& mFamily;
    mutable std::vector<Ref<Node>> mGlyphNodes;
};

template<const NoteFamily& Family>
class FamilyNote final : public GlyphNote {
public:
    FamilyNote() : GlyphNote(Family) {}

    static std::string_view ChooseGlyph(Piece piece, Beam beam, int32_t previousLength, int32_t nextLength)
    {
        return Family.Choose(piece, beam, previousLength, nextLength);
    }
};

// The component types templates name.
using Note_1 = FamilyNote<kWholeNotes>;
using Note_2 = FamilyNote<kHalfNotes>;
using Note_4 = FamilyNote<kQuarterNotes>;
using Note_8 = FamilyNote<kEighthNotes>;
using Note_16 = FamilyNote<kSixteenthNotes>;
using Note_32 = FamilyNote<kThirtySecondNotes>;

} // namespace rp
