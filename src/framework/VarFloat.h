/*
 * Pooled holder for a single-precision number, typed through PooledVariable.
 */
#pragma once

#include "framework/PooledVariable.h"

namespace rp {

class VarFloat : public PooledVariable<VarFloat, float> {};

} // namespace rp
