/*
 * Binds the level row type to the shared table base and to the table name "Level".
 */
#pragma once

#include "tables/DataTableDBModelBase.h"
#include "tables/LevelEntity.h"

namespace rp {

class LevelDBModel : public DataTableDBModelBase<LevelDBModel, LevelEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Level"; }
};

} // namespace rp
