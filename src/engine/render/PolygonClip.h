#pragma once

#include <vector>

#include "engine/Math.h"

namespace rp {

// The part of a polygon that lies inside a convex polygon (Sutherland-Hodgman), for drawing an
// image cut by a turned mask. Either winding works for both; points on the clip's edges count as
// inside. Nothing comes back when no area is left.
std::vector<Vector2> ClipToConvex(const std::vector<Vector2>& subject, const std::vector<Vector2>& clip);

// Twice the signed area: positive for counter-clockwise points (y up).
float SignedArea2(const std::vector<Vector2>& polygon);

} // namespace rp
