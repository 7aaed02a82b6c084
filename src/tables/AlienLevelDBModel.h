/*
 * Ties AlienLevelEntity rows to the shared table base, which supplies loading, the list and lookup
 * by Id.
 */
#pragma once

#include "tables/AlienLevelEntity.h"
#include "tables/DataTableDBModelBase.h"

namespace rp {

class AlienLevelDBModel : public DataTableDBModelBase<AlienLevelDBModel, AlienLevelEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "AlienLevel"; }
};

} // namespace rp
