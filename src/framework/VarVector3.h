/*
 * Pooled holder for a Vector3; the value is stored, not referenced.
 */
#pragma once

#include "engine/Math.h"
#include "framework/PooledVariable.h"

namespace rp {

class VarVector3 : public PooledVariable<VarVector3, Vector3> {};

} // namespace rp
