#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"

namespace rp {

// A timed tip; the rows are authored in ascending Time.
class FlappyBirdEntity : public DataTableEntityBase {
public:
    int32_t Time = 0;
    int32_t Beat = 0;
    int32_t Note = 0;
    int32_t BPM = 0;
    float MoveSpeed = 0;
    float JumpSpeed = 0;
    std::string TipDesc;  // may hold backslash escapes
    std::string FailDesc; // may hold backslash escapes
};

} // namespace rp
