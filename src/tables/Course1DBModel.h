#pragma once

#include "tables/Course1Entity.h"
#include "tables/CourseDBModel.h"
#include "tables/DataTableDBModelBase.h"

namespace rp {

// Not among the tables loaded at start; nothing reads it.
class Course1DBModel : public DataTableDBModelBase<Course1DBModel, Course1Entity> {
public:
    using DataTableDBModelBase::DataTableDBModelBase;
    std::string DataTableName() const override { return "Course1"; }
};

} // namespace rp
