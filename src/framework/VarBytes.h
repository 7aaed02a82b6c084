/*
 * Pooled holder that keeps a byte sequence in its own vector.
 */
#pragma once

#include <cstdint>
#include <vector>
#include "framework/PooledVariable.h"

namespace rp {

class VarBytes : public PooledVariable<VarBytes, std::vector<uint8_t>> {};

} // namespace rp
