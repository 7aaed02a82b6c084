/*
 * Implements toggles and the groups that keep at most one of them on. A toggle joins its group
 * when enabled and leaves when disabled; turning it on makes the group switch the others off
 * through SetIsOn, which in turn asks the group whether switching off is allowed. mRegistered
 * records the group actually joined, which can differ from Group while the toggle is disabled.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/ToggleGroup.h"

namespace rp {

void ToggleGroup::Register(Toggle* t)
{
    for (auto& r : mToggles)
        if (r.Get() == t) return;
    mToggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t)
{
    // Also sweeps out references whose toggle is gone.
    std::erase_if(mToggles, [t](const Ref<Toggle>& r) { return r.Get() == t || !r; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on)
{
    // Iterates over a copy because SetIsOn runs listeners, which may register or unregister
    // toggles.
    auto copy = mToggles;
    for (auto& r : copy)
        if (Toggle* t = r.Get(); t && t != on && t->IsOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const
{
    return std::any_of(mToggles.begin(), mToggles.end(), [](const Ref<Toggle>& r) { return r && r->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (auto& r : mToggles)
        if (r && r->IsOn()) out.push_back(r.Get());
    return out;
}

void ToggleGroup::SetAllTogglesOff()
{
    bool old = AllowSwitchOff;
    // Without this the last toggle still on would refuse to go off.
    AllowSwitchOff = true;
    auto copy = mToggles;
    for (auto& r : copy)
        if (r) r->SetIsOn(false);
    AllowSwitchOff = old;
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    mIsOn = on;
    Refresh();
}

void Toggle::SetIsOn(bool on, bool notify)
{
    if (on == mIsOn) return;
    ToggleGroup* g = Group.Get();
    if (!on && g && mRegistered == g && !g->AllowSwitchOff) {
        bool othersOn = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) othersOn = true;
        if (!othersOn) return;
    }
    // Must be set before the group is notified: the others may only switch off because they find
    // this one on. Their listeners therefore run before this toggle's own.
    mIsOn = on;
    Refresh();
    if (on && g && mRegistered == g) g->NotifyToggleOn(this);
    if (notify) OnValueChanged.Invoke(mIsOn);
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (mRegistered) mRegistered->Unregister(this);
    mRegistered = nullptr;
    Group = group;
    if (group && IsActiveAndEnabled()) {
        group->Register(this);
        mRegistered = group;
        if (mIsOn) group->NotifyToggleOn(this);
    }
}

void Toggle::Refresh()
{
    if (auto* g = CheckGraphic.Get()) g->SetShown(mIsOn);
}

void Toggle::Awake()
{
    Selectable::Awake();
    Refresh();
}

void Toggle::OnEnable()
{
    if (ToggleGroup* g = Group.Get()) {
        g->Register(this);
        mRegistered = g;
        // A toggle loaded as on has not told its group yet; if several are on, the last one
        // enabled wins.
        if (mIsOn) g->NotifyToggleOn(this);
    }
    Refresh();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    // Once unregistered, a disabled toggle no longer counts as the one that is on.
    if (mRegistered) mRegistered->Unregister(this);
    mRegistered = nullptr;
}

void Toggle::OnDestroy()
{
    if (ToggleGroup* g = Group.Get()) g->Unregister(this);
}

void Toggle::OnPointerClick(PointerEventData& e)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    e.Use();
    SetIsOn(!mIsOn);
}

void Toggle::OnSubmit(BaseEventData& e)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    e.Use();
    SetIsOn(!mIsOn);
}

} // namespace rp
