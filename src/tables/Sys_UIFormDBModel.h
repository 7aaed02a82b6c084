/*
 * Ties Sys_UIFormEntity rows to the shared table base and names their file "Sys_UIForm".
 */
#pragma once

#include "tables/DataTableDBModelBase.h"
#include "tables/Sys_UIFormEntity.h"

namespace rp {

class Sys_UIFormDBModel : public DataTableDBModelBase<Sys_UIFormDBModel, Sys_UIFormEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Sys_UIForm"; }
};

} // namespace rp
