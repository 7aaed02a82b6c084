#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"

namespace rp {

// A timed tip; the rows are authored in ascending Time.
class FlappyBirdEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((int32_t, Time), (int32_t, Beat), (int32_t, Note), (int32_t, BPM), (float, MoveSpeed), (float, JumpSpeed),
              (std::string, TipDesc),  // may hold backslash escapes
              (std::string, FailDesc)) // may hold backslash escapes
};

} // namespace rp
