/*
 * Ties Sys_SoundEntity rows to the shared table base and names their file "Sys_Sound".
 */
#pragma once

#include "tables/DataTableDBModelBase.h"
#include "tables/Sys_SoundEntity.h"

namespace rp {

class Sys_SoundDBModel : public DataTableDBModelBase<Sys_SoundDBModel, Sys_SoundEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Sys_Sound"; }
};

} // namespace rp
