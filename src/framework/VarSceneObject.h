#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "framework/PooledVariable.h"

namespace rp {

// Holds a scene object.
class VarSceneObject : public PooledVariable<VarSceneObject, Ref<Node>> {};

} // namespace rp
