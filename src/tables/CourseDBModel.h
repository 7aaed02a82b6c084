#pragma once

#include "tables/CourseEntity.h"
#include "tables/DataTableDBModelBase.h"

namespace rp {

// Not among the tables loaded at start; nothing reads it.
class CourseDBModel : public DataTableDBModelBase<CourseDBModel, CourseEntity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Course"; }
};

} // namespace rp
