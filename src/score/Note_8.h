#pragma once

#include "engine/MemberList.h"
#include "score/BaseNote.h"

#include <string_view>
#include <vector>

namespace rp {

// Eighth-note family: 160 (triplet), 240, 360 (dotted); beams to its neighbours.
class Note_8 : public BaseNote {
public:
    RP_REFS((Node, _0_8), (Node, _8_0), (Node, _8_8), (Node, _8_), (Node, _null))
    // Further parts coloured with the glyphs (stems, heads drawn apart).
    std::vector<Ref<Node>> graphics;

    // The glyph for a piece: rest, beamed to the left / right, and the neighbours' lengths
    // (0 when there is none).
    static std::string_view ChooseGlyph(bool isRest, bool left, bool right, int32_t previousLength, int32_t length,
                                        int32_t nextLength);

    void OnInit() override;
    void SetColor(const Color& color) override;

protected:
    std::vector<std::pair<std::string_view, Node*>> Glyphs() const override;
};

} // namespace rp
