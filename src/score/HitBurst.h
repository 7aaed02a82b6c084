#pragma once

#include "framework/ZeltoOtherComponent.h"

namespace rp {

// The burst shown where a note was hit: it grows and fades over its lifetime, then goes.
class HitBurst : public ZeltoOtherComponent {
public:
    float Lifetime = 0.35f;
    float EndScale = 1.8f;

    void OnAwake() override;
    void Update() override;

    float Age() const { return mAge; }

private:
    float mAge = 0.0f;
};

} // namespace rp
