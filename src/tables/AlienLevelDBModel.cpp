/*
 * Reads one row of the alien level table, column by column. The reads carry no column names, so
 * their order and types must match the file.
 */
#include "tables/AlienLevelDBModel.h"

namespace rp {

void AlienLevelDBModel::ReadRow(MSUtil& ms, AlienLevelEntity& row)
{
    row.Id = ms.ReadInt();
    row.Chapter = ms.ReadInt();
    row.Section = ms.ReadInt();
    row.LevelId = ms.ReadInt();
    row.Delay = ms.ReadFloat();
    row.Bpm = ms.ReadInt();
    row.Beats = ms.ReadInt();
    row.Time = ms.ReadInt();
    row.Img = ms.ReadUTF8String();
    row.Music = ms.ReadUTF8String();
    row.Rhythm = ms.ReadUTF8String();
    row.LevelData = ms.ReadUTF8String();
}

} // namespace rp
