#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"

namespace rp {

// Rows of the two course tables; the loader does not read them.
class CourseEntity : public DataTableEntityBase {
public:
    std::string Desc;
    int32_t Chapter = 0;
    std::string Name;
    std::string Rhyphm;
    int32_t Bpm = 0;
    int32_t Beats = 0;
    int32_t Time = 0;
    std::string Img;
};

} // namespace rp
