#pragma once

#include <string>

#include "tables/DataTableEntityBase.h"

namespace rp {

// The message of a numeric system code.
class Sys_CodeEntity : public DataTableEntityBase {
public:
    std::string Dese;
    std::string Key; // not read by the app
};

} // namespace rp
