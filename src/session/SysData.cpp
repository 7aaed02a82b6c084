/*
 * Derives the time stamp of requests from the server's announced time and looks up the messages of
 * system codes.
 */
#include "session/SysData.h"

#include <cmath>

#include "framework/GameEntry.h"
#include "tables/DataTableComponent.h"

namespace rp {

int64_t SysData::CurrServerTime() const
{
    // trunc drops the fraction: 12.9 s after the start adds 12. An unset clock function adds 0.
    return ServerTime + static_cast<int64_t>(std::trunc(SecondsSinceStart ? SecondsSinceStart() : 0.0));
}

std::string SysData::GetSysCodeContent(int32_t sysCode) const
{
    const DataTableComponent* tables = GameEntry::DataTable;
    const Sys_CodeEntity* row =
        tables && tables->DataTableManager ? tables->DataTableManager->Sys_Code().Get(sysCode) : nullptr;
    if (!row) {
        GameEntry::LogError("系统码{0}不存在", sysCode);
        return kUnknownCodeText;
    }
    return row->Dese;
}

} // namespace rp
