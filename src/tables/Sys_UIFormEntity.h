#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"

namespace rp {

// One form: its template, display group and the two flags of the form manager.
class Sys_UIFormEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((std::string, Desc), (std::string, Name),        // template name
              (uint8_t, UIGroupId), (int32_t, DisableUILayer), // 1 = takes no part in layering
              (int32_t, IsLock))                               // 1 = never destroyed by CloseAllForm
};

} // namespace rp
