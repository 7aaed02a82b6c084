#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"

namespace rp {

// Rows of the two course tables; the loader does not read them.
class CourseEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((std::string, Desc), (int32_t, Chapter), (std::string, Name), (std::string, Rhyphm), (int32_t, Bpm),
              (int32_t, Beats), (int32_t, Time), (std::string, Img))
};

} // namespace rp
