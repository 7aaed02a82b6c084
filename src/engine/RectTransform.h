#pragma once

#include "engine/Math.h"

namespace rp {

// Placement of a node inside its parent's rectangle, in the usual anchor/pivot form. Plain data
// for now; layout math reads it.
struct RectTransform {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector3 localPosition{0, 0, 0};
    Vector3 localScale{1, 1, 1};
    Vector3 localRotation{0, 0, 0};  // Euler angles in degrees

    bool operator==(const RectTransform&) const = default;
};

}  // namespace rp
