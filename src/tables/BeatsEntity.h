#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"

namespace rp {

// One meter, by its code (Meter).
class BeatsEntity : public DataTableEntityBase {
public:
    std::string Desc;
    std::string Name;        // label shown for the meter
    int32_t Bpm_Collars = 0; // not read by the app
    int32_t Bpm_Caps = 0;    // not read by the app
    std::string Img;
};

} // namespace rp
