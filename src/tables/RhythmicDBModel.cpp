/*
 * Reads one rhythm row; each read advances the stream, so the order must match the file.
 */
#include "tables/RhythmicDBModel.h"

namespace rp {

void RhythmicDBModel::ReadRow(MSUtil& ms, RhythmicEntity& row)
{
    row.Id = ms.ReadInt();
    row.Desc = ms.ReadUTF8String();
    row.Name = ms.ReadUTF8String();
    row.Knock = ms.ReadUTF8String();
    row.Img = ms.ReadUTF8String();
}

} // namespace rp
