#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "framework/PooledVariable.h"

namespace rp {

// Holds a scene object's placement node (its rectangle lives on the node).
class VarSceneNode : public PooledVariable<VarSceneNode, Ref<Node>> {};

} // namespace rp
