#pragma once

#include "tables/CourseEntity.h"

namespace rp {

// Same columns as CourseEntity.
class Course1Entity : public CourseEntity {};

} // namespace rp
