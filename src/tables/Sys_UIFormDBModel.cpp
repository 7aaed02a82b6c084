/*
 * Reads one form row in file order; UIGroupId takes one byte, the two flags after it four each.
 */
#include "tables/Sys_UIFormDBModel.h"

namespace rp {

void Sys_UIFormDBModel::ReadRow(MSUtil& ms, Sys_UIFormEntity& row)
{
    row.Id = ms.ReadInt();
    row.Desc = ms.ReadUTF8String();
    row.Name = ms.ReadUTF8String();
    row.UIGroupId = ms.ReadUInt8();
    row.DisableUILayer = ms.ReadInt();
    row.IsLock = ms.ReadInt();
}

} // namespace rp
