#pragma once

#include <nlohmann/json.hpp>

#include "engine/ui/JsonEnum.h"

#include "engine/Component.h"
#include "engine/Math.h"

namespace rp {

// Picks the scale factor of a root canvas from the output size. With ScaleWithScreenSize the
// reference resolution is scaled to the output matching its width (Match 0), its height (1) or a
// blend in between (logarithmic, so 0.5 treats widening and narrowing alike); with Expand the whole
// reference fits the output at its own aspect, whatever the output's shape.
class CanvasScaler : public Component {
public:
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
    enum class MatchMode : uint8_t { MatchWidthOrHeight, Expand };

    ScaleMode UIScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 ReferenceResolution{720, 1280};
    float MatchWidthOrHeight = 0.f;
    MatchMode ScreenMatchMode = MatchMode::MatchWidthOrHeight;
    float ScaleFactor = 1.f; // for ConstantPixelSize

    float ComputeScaleFactor(Vector2 outputPixels) const;
};

RP_JSON_ENUM(CanvasScaler::ScaleMode, {{CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                       {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}})
RP_JSON_ENUM(CanvasScaler::MatchMode, {{CanvasScaler::MatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                                       {CanvasScaler::MatchMode::Expand, "Expand"}})

} // namespace rp
