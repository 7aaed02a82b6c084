#pragma once

#include <nlohmann/json.hpp>

#include "engine/ui/JsonEnum.h"

#include "engine/Component.h"

namespace rp {

// Sizes its node to what its layout group (or Text) prefers, per axis; used on scroll contents.
class ContentSizeFitter : public Component {
public:
    enum class FitMode : uint8_t { Unconstrained, PreferredSize };
    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    void Apply();
};

RP_JSON_ENUM(ContentSizeFitter::FitMode, {{ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                                          {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}})

} // namespace rp
