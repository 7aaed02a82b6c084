/*
 * Pooled holder for a Color; the value is stored, not referenced.
 */
#pragma once

#include "engine/Math.h"
#include "framework/PooledVariable.h"

namespace rp {

class VarColor : public PooledVariable<VarColor, Color> {};

} // namespace rp
