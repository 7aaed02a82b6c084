/*
 * Pooled holder for a Vector2; the value is stored, not referenced.
 */
#pragma once

#include "engine/Math.h"
#include "framework/PooledVariable.h"

namespace rp {

class VarVector2 : public PooledVariable<VarVector2, Vector2> {};

} // namespace rp
