#pragma once

#include "engine/MemberList.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "framework/ZeltoOtherComponent.h"
#include "game/SpriteSheetAnimator.h"

#include <memory>

namespace rp {

class ComponentRegistry;
class Tween;

// The player character of the game scene: it attacks on every stroke, is hurt by every missed
// note, hops and runs.
class AlienPlayer : public ZeltoOtherComponent {
public:
    RP_REFS((SpriteSheetAnimator, AnimPlayer))
    Vector3 posInit;
    bool running = false;
    // How high the hop goes, in canvas units.
    float HopHeight = 80;

    static void Register(ComponentRegistry& registry);

    void AnimAttack();
    void AnimHurt();
    void AnimJump();
    void AnimIdle() {}
    void StartRun();
    void StopRun();

    void OnAwake() override;

private:
    std::shared_ptr<Tween> mHop;
};

} // namespace rp
