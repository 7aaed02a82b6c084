/*
 * Fills one level row from the stream; the values carry no tags, so the read order is the file
 * layout.
 */
#include "tables/LevelDBModel.h"

namespace rp {

void LevelDBModel::ReadRow(MSUtil& ms, LevelEntity& row)
{
    row.Id = ms.ReadInt();
    row.SceneId = ms.ReadUTF8String();
    row.NoteId = ms.ReadUTF8String();
    row.TalkOrder = ms.ReadUTF8String();
    row.StartTalk = ms.ReadUTF8String();
    row.EndTalk = ms.ReadUTF8String();
}

} // namespace rp
