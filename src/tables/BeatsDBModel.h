/*
 * Ties BeatsEntity rows to the shared table base and gives the table the name "Beats".
 */
#pragma once

#include "tables/BeatsEntity.h"
#include "tables/DataTableDBModelBase.h"

namespace rp {

class BeatsDBModel : public DataTableDBModelBase<BeatsDBModel, BeatsEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Beats"; }
};

} // namespace rp
