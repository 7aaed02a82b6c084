/*
 * Pooled holder for a bool; passes its own type to PooledVariable.
 */
#pragma once

#include "framework/PooledVariable.h"

namespace rp {

class VarBool : public PooledVariable<VarBool, bool> {};

} // namespace rp
