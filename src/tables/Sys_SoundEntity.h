#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"

namespace rp {

// An effect sound by id.
class Sys_SoundEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((std::string, Desc), (std::string, Name), // clip name
              (int32_t, Is3D),                          // 1 = positional, anything else flat
              (float, Volume))                          // 0 to 1
};

} // namespace rp
