#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

namespace rp {

// The soft shadow along the fold: a gradient on its own node that takes the clipping mask's place
// and turn while a sheet is dragged.
class Shadow : public Component {
public:
    // White at half opacity: the gradient sprite brings the darkness.
    static constexpr Color kDefaultColor{1, 1, 1, 0.5f};

    void Awake() override;
    // Size of the shadow (the page's diagonal both ways).
    void Init(Vector2 size);
    // Takes a position and turn given in the parent's space, with the target's pivot.
    void Follow(Vector2 position, float degrees, Vector2 pivot, bool mirrored);
    // Back to the parent's origin, unturned.
    void ResetShadowData();

private:
    Ref<Image> mImage;
    Color mDefaultColor = kDefaultColor;
};

} // namespace rp
