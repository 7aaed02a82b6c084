/*
 * Reads one row of the meter table; the order of the reads is the file's column order.
 */
#include "tables/BeatsDBModel.h"

namespace rp {

void BeatsDBModel::ReadRow(MSUtil& ms, BeatsEntity& row)
{
    row.Id = ms.ReadInt();
    row.Desc = ms.ReadUTF8String();
    row.Name = ms.ReadUTF8String();
    row.Bpm_Collars = ms.ReadInt();
    row.Bpm_Caps = ms.ReadInt();
    row.Img = ms.ReadUTF8String();
}

} // namespace rp
