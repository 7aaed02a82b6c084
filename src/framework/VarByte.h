/*
 * Pooled holder for one unsigned byte, through PooledVariable with its own type.
 */
#pragma once

#include <cstdint>
#include "framework/PooledVariable.h"

namespace rp {

class VarByte : public PooledVariable<VarByte, uint8_t> {};

} // namespace rp
