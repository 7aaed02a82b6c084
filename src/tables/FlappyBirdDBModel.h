#pragma once

#include <optional>
#include <string>

#include "tables/DataTableDBModelBase.h"
#include "tables/FlappyBirdEntity.h"

namespace rp {

class FlappyBirdDBModel : public DataTableDBModelBase<FlappyBirdDBModel, FlappyBirdEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "FlappyBird"; }

    // The tip of the first row (in file order) with time <= Time, escapes resolved; nextTime is
    // the Time of the row after it, or 0 when it is the last. No such row: null and 0.
    std::optional<std::string> GetTipDesc(float time, int32_t& nextTime) const;
};

} // namespace rp
