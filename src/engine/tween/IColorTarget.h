#pragma once

#include "engine/Math.h"

namespace rp {

// A component whose colour a tween can drive (Image, Text). Colour and fade tweens hold the
// component through a Ref and call these only while it is alive.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

} // namespace rp
