#pragma once

namespace rp {

// A component with a fill amount (0..1) that a tween can drive (a filled Image). The tween passes
// eased values as they come; an overshooting ease can go past 0 or 1, so clamp where it matters.
class IFillTarget {
public:
    virtual ~IFillTarget() = default;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};

} // namespace rp
