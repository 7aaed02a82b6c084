#pragma once

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/JsonEnum.h"

namespace rp {

// Sizes its node to a picture's shape against its parent, so a background keeps its aspect in
// any window: FitInParent is the largest such size inside the parent, EnvelopeParent the smallest
// that covers it (what spills over the parent's edges falls where the node's pivot puts it).
class AspectRatioFitter : public Component {
public:
    enum class FitMode : uint8_t { None, FitInParent, EnvelopeParent };
    FitMode AspectMode = FitMode::None;
    float AspectRatio = 1.f; // width / height
    // Takes the aspect from the node's picture once it has one, so a picture loaded later (a
    // downloaded home background) keeps its own shape.
    bool FollowSprite = false;

    // The size for a parent of `parent` (zero for a degenerate aspect or parent).
    static Vector2 SizeFor(FitMode mode, float aspect, Vector2 parent);
    void Apply();
};

RP_JSON_ENUM(AspectRatioFitter::FitMode, {{AspectRatioFitter::FitMode::None, "None"},
                                          {AspectRatioFitter::FitMode::FitInParent, "FitInParent"},
                                          {AspectRatioFitter::FitMode::EnvelopeParent, "EnvelopeParent"}})

} // namespace rp
