#pragma once

#include "engine/MemberList.h"
#include "score/BaseNote.h"

#include <string_view>
#include <vector>

namespace rp {

// Sixteenth-note family: 80 (triplet), 120, 180 (dotted); beams to its neighbours.
class Note_16 : public BaseNote {
public:
    RP_REFS((Node, _0_16), (Node, _8_16), (Node, _16_0), (Node, _16_8), (Node, _16_16), (Node, _16_), (Node, _null))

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
