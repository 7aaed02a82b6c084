/*
 * Picks the tip for a moment by scanning the rows in list order and stopping at the first whose
 * Time is not yet past.
 */
#include "tables/FlappyBirdDBModel.h"

#include "framework/TextFormat.h"

namespace rp {

std::optional<std::string> FlappyBirdDBModel::GetTipDesc(float time, int32_t& nextTime) const
{
    nextTime = 0;
    const auto& rows = GetList();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (time <= static_cast<float>(rows[i]->Time)) {
            if (i + 1 < rows.size()) nextTime = rows[i + 1]->Time;
            return Unescape(rows[i]->TipDesc);
        }
    }
    return std::nullopt;
}

} // namespace rp
