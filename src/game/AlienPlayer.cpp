/*
 * Turns gameplay events into parameters of the sprite animator, and drives one reusable hop tween
 * that is built on awake from the node's resting height.
 */
#include "game/AlienPlayer.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/tween/Tweens.h"

namespace rp {

void AlienPlayer::OnAwake()
{
    // The hop's target is an absolute height fixed here, 80 above rest by default, so a HopHeight
    // changed after awake does not alter it.
    posInit = GetNode()->Rect().localPosition;
    // Made once and kept: up with an easing out, then back down the same way.
    auto hop = Tweens::MoveLocalY(GetNode(), posInit.y + HopHeight, 0.16f);
    hop->SetEase(Ease::OutCubic).SetAutoKill(false);
    // The tween stores this callback, so a captured shared pointer would make it own itself and
    // keep it alive for good.
    std::weak_ptr<Tween> weak = hop;
    hop->OnComplete([weak] {
        if (auto t = weak.lock()) t->PlayBackwards();
    });
    mHop = hop;
}

void AlienPlayer::AnimAttack()
{
    if (SpriteSheetAnimator* anim = AnimPlayer.Get()) anim->SetTrigger("attack");
}

void AlienPlayer::AnimHurt()
{
    if (SpriteSheetAnimator* anim = AnimPlayer.Get()) anim->SetTrigger("hurt");
}

void AlienPlayer::AnimJump()
{
    if (SpriteSheetAnimator* anim = AnimPlayer.Get()) anim->SetTrigger("jump");
    // The hop is null until OnAwake has run; a jump before that plays only the animation.
    if (mHop) mHop->PlayForward();
}

void AlienPlayer::StartRun()
{
    running = true;
    if (SpriteSheetAnimator* anim = AnimPlayer.Get()) anim->SetBool("run", true);
}

void AlienPlayer::StopRun()
{
    running = false;
    if (SpriteSheetAnimator* anim = AnimPlayer.Get()) anim->SetBool("run", false);
}

void AlienPlayer::Register(ComponentRegistry& registry)
{
    registry.Register<AlienPlayer>("AlienPlayer",
                                   FieldBinder<AlienPlayer>{}.Field("HopHeight", &AlienPlayer::HopHeight));
}

} // namespace rp
