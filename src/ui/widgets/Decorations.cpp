/*
 * Drives small decorations in two ways. The HubUpdated classes register in OnAwake and then work
 * in OnUpdate, where the animations hold themselves to one step per Interval through lastTime and
 * the layout helpers recompute on each call. AutoAnim::Play and Shine::Play use a routine instead
 * and stop the earlier run before they start another.
 */
#include "ui/widgets/Decorations.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/LayoutGroup.h"
#include "framework/GameEntry.h"

namespace rp {

namespace {

Vector2 SizeOf(const Node* node)
{
    // A missing node counts as zero size, so callers need no null check of their own.
    return node ? LayoutGroup::CurrentSizeOf(node) : Vector2{};
}

} // namespace

void HubUpdated::OnAwake()
{
    GameEntry::RegisterUpdateComponent(this);
}

void HubUpdated::OnZeltoDestroy()
{
    // The component leaves the update list before a derived class starts its own clean-up.
    GameEntry::RemoveUpdateComponent(this);
    OnBeforeDestroy();
}

double HubUpdated::Now()
{
    return Time::time();
}

void AutoAnim::OnUpdate()
{
    // A long gap between calls still gives a single step, as missed intervals are not made up.
    if (!IsAuto || !IsActiveAndEnabled() || Now() - lastTime <= Interval) return;
    lastTime = Now();
    if (!IsLoop) {
        // About 50 steps fill the image, some 10 seconds at the default Interval; the step after a
        // full one starts again at 0.02.
        progress = progress < 1.f ? progress + 0.02f : 0.02f;
        if (ImgTarget) ImgTarget->SetFillAmount(progress);
    } else if (!sprites.empty()) {
        // This both wraps the loop after the last frame and catches an index set out of range from
        // outside.
        if (index < 0 || index >= static_cast<int>(sprites.size())) index = 0;
        if (ImgTarget) ImgTarget->Sprite = sprites[static_cast<size_t>(index)];
        ++index;
    }
}

void AutoAnim::Play()
{
    // Two runs at once would both advance the same index and skip frames.
    if (mRun) StopRoutine(mRun);
    mRun = {};
    if (IsActiveAndEnabled()) mRun = StartRoutine(PlayFrames());
}

Routine AutoAnim::PlayFrames()
{
    // With three sprites and index 1, frames 1 and 2 appear after one Interval each and index ends
    // at 3, so another Play shows nothing until index is set back.
    while (index >= 0 && index < static_cast<int>(sprites.size())) {
        co_await Seconds{Interval};
        if (ImgTarget) ImgTarget->Sprite = sprites[static_cast<size_t>(index)];
        ++index;
    }
}

void RandomAnim::OnUpdate()
{
    if (!IsActiveAndEnabled() || Now() - lastTime <= Interval) return;
    lastTime = Now();
    // With Count 10 the fill is given 10/9, 9/9 and so on down to 0/9; index then becomes -1 and
    // the count starts over.
    if (index < 0) index = Count;
    GameEntry::Log(LogCategory::NORMAL, std::to_string(Count) + " " + std::to_string(index));
    if (ImgTarget) ImgTarget->SetFillAmount(static_cast<float>(index) / 9.f);
    --index;
}

void AutoLayout::OnUpdate()
{
    GridLayoutGroup* grid = Group.Get();
    if (!grid || !Rect || X <= 0 || Y <= 0) return;
    const Vector2 size = SizeOf(Rect.Get());
    const RectOffset& pad = grid->Padding;
    // A width of 430 with padding 10 on both sides, spacing 10 and X = 4 gives (430 - 20 - 30) / 4
    // = 95 per cell.
    grid->CellSize = {
        (size.x - pad.Left - pad.Right - grid->Spacing.x * static_cast<float>(X - 1)) / static_cast<float>(X),
        (size.y - pad.Top - pad.Bottom - grid->Spacing.y * static_cast<float>(Y - 1)) / static_cast<float>(Y)};
}

void AutoSize::OnUpdate()
{
    Node* rect = Rect.Get();
    if (!rect || !MaxRect || !TargetRect) return;
    // A MaxRect 600 wide gives a limit of 480, so a target of 300 is taken as it is and one of 700
    // becomes 480. The height is kept.
    const float limit = SizeOf(MaxRect.Get()).x - 120.f;
    const float target = SizeOf(TargetRect.Get()).x;
    const float width = target <= limit ? target : limit;
    Node* parent = rect->GetParent();
    const Vector2 parentSize = SizeOf(parent);
    const Vector2 current = SizeOf(rect);
    rect->Rect().SetSizeIn(parentSize, {width, current.y});
}

void Shine::Play()
{
    // Stopping a flash midway skips its own hiding step, so the target is hidden here first.
    if (Target) Target->SetActive(false);
    if (mRun) StopRoutine(mRun);
    mRun = {};
    if (IsActiveAndEnabled()) mRun = StartRoutine(Flash());
}

Routine Shine::Flash()
{
    if (Target) Target->SetActive(true);
    co_await Seconds{Duration};
    if (Target) Target->SetActive(false);
}

} // namespace rp
