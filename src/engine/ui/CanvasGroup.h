#pragma once

#include "engine/Component.h"
#include "engine/ui/IAlphaSource.h"

namespace rp {

// Fades a whole subtree and can make it ignore the pointer (for fading panels).
class CanvasGroup : public Component, public IAlphaSource {
public:
    float Alpha = 1.f;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    float SubtreeAlpha() const override { return Alpha; }
};

} // namespace rp
