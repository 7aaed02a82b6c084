/*
 * Brings one table's bytes into its model, either through the owner's asynchronous buffer request
 * or straight from a span. Both paths wrap the bytes in an MSUtil, let LoadList parse them and
 * then call OnLoaded; the asynchronous one also counts the table and dispatches the completion
 * event. ReadHeader and MayReadRow serve the row loops inside LoadList.
 */
#include "tables/DataTableModel.h"

#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "tables/DataTableManager.h"
#include "tables/MSUtil.h"

namespace rp {

void DataTableModel::LoadData()
{
    if (!mOwner) {
        GameEntry::LogError("数据表{0}没有所属的管理器", DataTableName());
        return;
    }
    ++mOwner->TotalTableCount;
    const std::string name = DataTableName();
    // The callback captures this, so the model must still exist when the bytes arrive.
    mOwner->GetDataTableBuffer(name, [this, name](std::vector<uint8_t> bytes) {
        MSUtil ms(std::move(bytes));
        LoadList(ms);
        ms.Dispose();
        OnLoaded();
        if (GameEntry::Event && GameEntry::Event->CommonEvent)
            GameEntry::Event->CommonEvent->Dispatch(SysEventId::LoadOneDataTabelComplete, EventUserData(name));
        else
            GameEntry::LogError("事件组件不存在，数据表{0}的加载完成事件未发出", name);
    });
}

void DataTableModel::LoadFromBytes(std::span<const uint8_t> bytes)
{
    MSUtil ms(bytes);
    LoadList(ms);
    ms.Dispose();
    OnLoaded();
}

int32_t DataTableModel::ReadHeader(MSUtil& ms) const
{
    const int32_t count = ms.ReadInt();
    (void)ms.ReadInt();
    return count;
}

bool DataTableModel::MayReadRow(MSUtil& ms, int32_t row, int32_t count, int32_t& padded) const
{
    if (ms.Remaining() > 0) return true;
    if (padded == 0)
        GameEntry::LogError("数据表{0}的文件在第{1}行前结束（应有{2}行），缺少的行按空行读取", DataTableName(), row + 1,
                            count);
    // With a count of 5000 and data for 10 rows, rows 10 to 1033 are read as empty and the call
    // for row 1034 ends the loop.
    if (padded >= kMaxPaddedRows) {
        GameEntry::LogError("数据表{0}的行数{1}远超文件内容，只读取前{2}行", DataTableName(), count, row);
        return false;
    }
    ++padded;
    return true;
}

} // namespace rp
