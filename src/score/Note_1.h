#pragma once

#include "engine/MemberList.h"
#include "score/BaseNote.h"

#include <string_view>
#include <vector>

namespace rp {

// Whole notes (1920 ticks).
class Note_1 : public BaseNote {
public:
    RP_REFS((Node, _null), (Node, _1_1))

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
