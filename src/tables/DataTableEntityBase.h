#pragma once

#include <cstdint>

namespace rp {

// A table row: every table's first column is its Id.
class DataTableEntityBase {
public:
    virtual ~DataTableEntityBase() = default;
    int32_t Id = 0;
};

} // namespace rp
