#pragma once

#include <cstdint>
#include <string>

#include "tables/DataTableEntityBase.h"

namespace rp {

// One form: its template, display group and the two flags of the form manager.
class Sys_UIFormEntity : public DataTableEntityBase {
public:
    std::string Desc;
    std::string Name; // template name
    uint8_t UIGroupId = 0;
    int32_t DisableUILayer = 0; // 1 = takes no part in layering
    int32_t IsLock = 0;         // 1 = never destroyed by CloseAllForm
};

} // namespace rp
