#pragma once

#include <string>

#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"

namespace rp {

// The message of a numeric system code.
class Sys_CodeEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((std::string, Dese), (std::string, Key)) // not read by the app
};

} // namespace rp
