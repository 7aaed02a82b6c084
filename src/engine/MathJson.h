#pragma once

// JSON forms of the math types, used by templates and component fields:
// Vector2 [x, y] or {"x":..,"y":..}; Vector3 [x, y, z] (z optional) or an object;
// Color "#rrggbb[aa]", [r, g, b(, a)] in 0..1, or {"r":..,"g":..,"b":..,"a":..}.

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace rp {

void to_json(nlohmann::json& j, const Vector2& v);
void from_json(const nlohmann::json& j, Vector2& v);
void to_json(nlohmann::json& j, const Vector3& v);
void from_json(const nlohmann::json& j, Vector3& v);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

} // namespace rp
