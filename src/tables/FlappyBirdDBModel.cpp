#include "tables/FlappyBirdDBModel.h"

#include "framework/TextFormat.h"

namespace rp {

void FlappyBirdDBModel::ReadRow(MSUtil& ms, FlappyBirdEntity& row)
{
    row.Id = ms.ReadInt();
    row.Time = ms.ReadInt();
    row.Beat = ms.ReadInt();
    row.Note = ms.ReadInt();
    row.BPM = ms.ReadInt();
    row.MoveSpeed = ms.ReadFloat();
    row.JumpSpeed = ms.ReadFloat();
    row.TipDesc = ms.ReadUTF8String();
    row.FailDesc = ms.ReadUTF8String();
}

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
