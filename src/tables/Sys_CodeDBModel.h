/*
 * Ties Sys_CodeEntity rows to the shared table base and names their file "Sys_Code".
 */
#pragma once

#include "tables/DataTableDBModelBase.h"
#include "tables/Sys_CodeEntity.h"

namespace rp {

class Sys_CodeDBModel : public DataTableDBModelBase<Sys_CodeDBModel, Sys_CodeEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Sys_Code"; }
};

} // namespace rp
