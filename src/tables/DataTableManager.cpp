/*
 * Fetches table files for the models and empties the models at the end. LoadDataTable tells each
 * start model to load; GetDataTableBuffer turns a table name into a path and starts a routine on
 * the owner, and ReadTableFile hands the bytes to the callback. mAlive and mDisposed let a read
 * that finishes late be dropped.
 */
#include "tables/DataTableManager.h"

#include <memory>
#include <optional>

#include "engine/AssetStore.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "framework/GameEntry.h"
#include "tables/DataTableComponent.h"

namespace rp {

namespace {

Routine ReadTableFile(AssetStore* store, std::string path, std::shared_ptr<DataTableManager*> alive,
                      DataTableManager::BufferCallback onComplete)
{
    std::optional<std::vector<uint8_t>> bytes = co_await store->ReadBytesAsync(path);
    // The manager may have gone during the read: the null test comes first because IsDisposed is
    // called through that pointer.
    if (!*alive || (*alive)->IsDisposed()) co_return;
    if (!bytes) {
        const auto full = store->Resolve(path);
        GameEntry::LogError("数据表文件不存在或无法读取：{0}（{1}）", path, full ? full->string() : full.error());
        co_return;
    }
    onComplete(std::move(*bytes));
}

} // namespace

DataTableManager::DataTableManager(DataTableComponent* owner) : mOwner(owner) {}

DataTableManager::~DataTableManager()
{
    *mAlive = nullptr;
}

std::array<DataTableModel*, 9> DataTableManager::StartTables()
{
    return {&mLocalization, &mSys_Code, &mSys_Sound,  &mSys_UIForm, &mBeats,
            &mRhythmic,     &mLevel,    &mAlienLevel, &mFlappyBird};
}

void DataTableManager::LoadDataTable()
{
    for (DataTableModel* model : StartTables()) model->LoadData();
}

std::string DataTableManager::DataTablePath(std::string_view tableName) const
{
    const std::string folder = mOwner ? mOwner->LocalFilePath : std::string("DataTables");
    std::string path = folder;
    // The folder "DataTables" and the table "Beats" give "DataTables/Beats.bytes"; an empty folder
    // gives just "Beats.bytes".
    if (!path.empty() && path.back() != '/') path += '/';
    path += tableName;
    path += ".bytes";
    return path;
}

void DataTableManager::GetDataTableBuffer(const std::string& tableName, BufferCallback onComplete)
{
    const std::string path = DataTablePath(tableName);
    World* world = mOwner ? mOwner->GetWorld() : nullptr;
    if (!world) {
        GameEntry::LogError("数据表{0}无法读取：数据表组件不在场景中（{1}）", tableName, path);
        return;
    }
    auto handle = mOwner->StartRoutine(ReadTableFile(&world->Assets(), path, mAlive, std::move(onComplete)));
    if (!handle) GameEntry::LogError("数据表{0}无法读取：数据表组件未激活（{1}）", tableName, path);
}

void DataTableManager::Dispose()
{
    // From here on ReadTableFile drops its bytes, so a late read does not refill an emptied model.
    mDisposed = true;
    for (DataTableModel* model : StartTables()) model->Dispose();
    // The two course tables are not in StartTables and need their own calls.
    mCourse.Dispose();
    mCourse1.Dispose();
}

} // namespace rp
