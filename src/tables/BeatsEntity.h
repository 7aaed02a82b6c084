#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"

namespace rp {

// One meter, by its code (Meter).
class BeatsEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((std::string, Desc), (std::string, Name), // label shown for the meter
              (int32_t, Bpm_Collars),                   // not read by the app
              (int32_t, Bpm_Caps),                      // not read by the app
              (std::string, Img))
};

} // namespace rp
