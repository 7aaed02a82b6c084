#pragma once

#include <memory>
#include <string>

#include "framework/ZeltoBaseComponent.h"
#include "tables/DataTableManager.h"

namespace rp {

// GameEntry::DataTable: the table models, read from the data folder's table files.
class DataTableComponent : public ZeltoBaseComponent {
public:
    DataTableComponent();
    ~DataTableComponent() override;

    // Scene setting: the table folder inside the read-only data folder.
    std::string LocalFilePath = "DataTables";

    // Lives as long as the component.
    rp::DataTableManager* DataTableManager = nullptr;

    void LoadDataTableAsync() { mDataTableManager->LoadDataTable(); }

    void ShutDown() override { mDataTableManager->Dispose(); }

private:
    std::unique_ptr<rp::DataTableManager> mDataTableManager;
};

} // namespace rp
