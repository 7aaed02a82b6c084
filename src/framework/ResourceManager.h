#pragma once

#include "framework/ManagerBase.h"

namespace rp {

// Owned by ResourceComponent; loads keep their state in their loader routines.
class ResourceManager : public ManagerBase {
public:
    void Dispose() {}
};

} // namespace rp
