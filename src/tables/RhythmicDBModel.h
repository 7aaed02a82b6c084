/*
 * Gives the shared table base its row type, RhythmicEntity, and the file name "Rhythmic" to load.
 */
#pragma once

#include "tables/DataTableDBModelBase.h"
#include "tables/RhythmicEntity.h"

namespace rp {

class RhythmicDBModel : public DataTableDBModelBase<RhythmicDBModel, RhythmicEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Rhythmic"; }
};

} // namespace rp
