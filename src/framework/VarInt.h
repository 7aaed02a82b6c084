/*
 * Pooled holder for a signed 32-bit number, typed through PooledVariable.
 */
#pragma once

#include <cstdint>
#include "framework/PooledVariable.h"

namespace rp {

class VarInt : public PooledVariable<VarInt, int32_t> {};

} // namespace rp
