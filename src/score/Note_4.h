#pragma once

#include "engine/MemberList.h"
#include "score/BaseNote.h"

#include <string_view>
#include <vector>

namespace rp {

// Quarter-note family: 320 (triplet), 480, 720 (dotted).
class Note_4 : public BaseNote {
public:
    RP_REFS((Node, _null), (Node, _4_4))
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
