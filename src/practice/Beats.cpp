/*
 * Shows numbered tips one at a time: a new tip hides the others and starts a timer that hides it
 * again.
 */
#include "practice/Beats.h"

#include "engine/ComponentRegistry.h"

namespace rp {

void Beats::HideTips()
{
    for (auto& tip : GoTips) {
        if (tip) tip->SetActive(false);
    }
}

void Beats::Show()
{
    HideTips();
    if (Shine) Shine->Play();
}

void Beats::Tip(int32_t id)
{
    HideTips();
    // A timer left from the same tip would hide it too early.
    if (mTip) StopRoutine(mTip);
    mTip = {};
    if (id < 1 || id > static_cast<int32_t>(GoTips.size()) || !GoTips[id - 1]) return;
    GoTips[id - 1]->SetActive(true);
    // An inactive component starts no timer, so the tip stays until the next hide.
    if (IsActiveAndEnabled()) mTip = StartRoutine(HideLater(id));
}

Routine Beats::HideLater(int32_t id)
{
    co_await Seconds{Duration};
    if (id >= 1 && id <= static_cast<int32_t>(GoTips.size()) && GoTips[id - 1]) GoTips[id - 1]->SetActive(false);
}

void Beats::Register(ComponentRegistry& registry)
{
    registry.Register<Beats>("Beats",
                             FieldBinder<Beats>{}.Field("Duration", &Beats::Duration).Refs("GoTips", &Beats::GoTips));
}

} // namespace rp
