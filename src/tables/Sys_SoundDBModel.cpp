/*
 * Reads one sound row in file order; Is3D takes four bytes although it is a flag.
 */
#include "tables/Sys_SoundDBModel.h"

namespace rp {

void Sys_SoundDBModel::ReadRow(MSUtil& ms, Sys_SoundEntity& row)
{
    row.Id = ms.ReadInt();
    row.Desc = ms.ReadUTF8String();
    row.Name = ms.ReadUTF8String();
    row.Is3D = ms.ReadInt();
    row.Volume = ms.ReadFloat();
}

} // namespace rp
