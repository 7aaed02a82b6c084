#pragma once

#include "engine/Component.h"

namespace rp {

// Clips drawing and pointer hits of its subtree to its node's rectangle (its axis-aligned bounds
// on the output when turned).
class RectMask : public Component {};

} // namespace rp
