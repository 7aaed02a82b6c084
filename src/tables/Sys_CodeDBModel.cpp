/*
 * Reads one row's id and two texts in file column order.
 */
#include "tables/Sys_CodeDBModel.h"

namespace rp {

void Sys_CodeDBModel::ReadRow(MSUtil& ms, Sys_CodeEntity& row)
{
    row.Id = ms.ReadInt();
    row.Dese = ms.ReadUTF8String();
    row.Key = ms.ReadUTF8String();
}

} // namespace rp
