/*
 * Pooled holder for a signed 64-bit number, typed through PooledVariable.
 */
#pragma once

#include <cstdint>
#include "framework/PooledVariable.h"

namespace rp {

class VarLong : public PooledVariable<VarLong, int64_t> {};

} // namespace rp
