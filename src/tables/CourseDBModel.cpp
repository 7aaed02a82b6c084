/*
 * Reads one course row in file order; a read added, dropped or moved would shift the columns after
 * it.
 */
#include "tables/CourseDBModel.h"

namespace rp {

void CourseDBModel::ReadRow(MSUtil& ms, CourseEntity& row)
{
    row.Id = ms.ReadInt();
    row.Desc = ms.ReadUTF8String();
    row.Chapter = ms.ReadInt();
    row.Name = ms.ReadUTF8String();
    row.Rhyphm = ms.ReadUTF8String();
    row.Bpm = ms.ReadInt();
    row.Beats = ms.ReadInt();
    row.Time = ms.ReadInt();
    row.Img = ms.ReadUTF8String();
}

} // namespace rp
