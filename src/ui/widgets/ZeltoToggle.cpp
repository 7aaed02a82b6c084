/*
 * Implements an on/off toggle and the group that ties several together. Clicks and ToggleCallBack
 * events both end in Set, which changes isOn, updates the graphic and then tells the group; the
 * group answers by calling Set(false) on its other members. A toggle is registered with its group
 * only while enabled, and mRegistered records where, so the group's checks cover enabled toggles
 * alone. The event carries a counted holder, of which each receiver gives back one reference.
 */
#include "ui/widgets/ZeltoToggle.h"

#include "engine/Node.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "framework/VarInt.h"
#include "ui/widgets/ZeltoToggleGroup.h"

#include <algorithm>
#include <stdexcept>

namespace rp {

void ZeltoToggle::ShowGraphic()
{
    if (Graphic* g = graphic.Get()) g->SetShown(isOn);
}

void ZeltoToggle::Set(bool value)
{
    // A toggle that is not Selectable ignores changes from its group as well as from clicks.
    if (value == isOn || !Selectable) return;
    // The state must change before the group is told. The others then find this toggle on in
    // AnyTogglesOn and may go off; otherwise they would switch themselves on again.
    isOn = value;
    ShowGraphic();
    ZeltoToggleGroup* g = group.Get();
    // The group matters in two cases: the toggle came on, or it was the last one on and the group
    // forbids having none. With A on and B off, clicking A puts A straight back on, while clicking
    // B turns B on and A off. An inactive toggle changes without asking the group.
    if (g && IsActiveAndEnabled() && (isOn || (!g->AnyTogglesOn() && !g->AllowSwitchOff))) {
        if (!isOn) {
            isOn = true;
            ShowGraphic();
        }
        g->NotifyToggleOn(this);
    }
}

void ZeltoToggle::SetToggleGroup(ZeltoToggleGroup* newGroup, bool setMemberValue)
{
    // Read before group is reassigned, because the last step compares the two.
    ZeltoToggleGroup* old = group.Get();
    // The toggle leaves the group it is really registered with, which need not be the one in
    // group.
    if (mRegistered) mRegistered->RemoveToggle(this);
    mRegistered = nullptr;
    if (setMemberValue) group = newGroup;
    if (newGroup && IsActiveAndEnabled()) {
        newGroup->RegisterToggle(this);
        mRegistered = newGroup;
    }
    // Joining a different group while on switches that group's other toggles off. OnEnable passes
    // the group already held, so it registers without this step.
    if (newGroup && newGroup != old && isOn && IsActiveAndEnabled()) newGroup->NotifyToggleOn(this);
}

void ZeltoToggle::OnPointerClick(PointerEventData&)
{
    // With NeedCallBack set a click changes nothing here, and the toggle waits for a
    // ToggleCallBack event with its node's hash code.
    if (!NeedCallBack) Set(!isOn);
}

void ZeltoToggle::OnToggleEvent(const EventUserData& data)
{
    VariableBase* holder = data.Holder();
    if (!holder) return;
    const auto* code = dynamic_cast<const VarInt*>(holder);
    // The comparison has to come before Release, after which the holder may no longer be read. The
    // reference is given back whether or not the event was meant for this toggle.
    const bool mine = code && GetNode() && code->Value == GetNode()->GetHashCode();
    holder->Release();
    if (mine) Set(!isOn);
}

bool ZeltoToggle::RaiseToggleEvent(CommonEvent& events, int32_t hashCode)
{
    const size_t receivers = events.ListenerCount(SysEventId::ToggleCallBack);
    // The sender holds a reference too, so at most 254 receivers make a count of 255.
    if (receivers >= 255) {
        GameEntry::LogError("ToggleCallBack: more receivers than a holder counts");
        return false;
    }
    VarInt* holder = VarInt::Alloc(hashCode);
    if (!holder) return false;
    // The references are taken up front because receivers release during the dispatch. With three
    // listeners the count goes from 1 to 4, and their releases bring it back to the sender's 1.
    for (size_t i = 0; i < receivers; ++i) holder->Retain();
    events.Dispatch(SysEventId::ToggleCallBack, EventUserData(holder));
    // What a receiver removed before its turn left, then the sender's own reference.
    while (holder->ReferenceCount() > 1) holder->Release();
    holder->Release();
    return true;
}

void ZeltoToggle::OnEnable()
{
    if (GameEntry::Event && GameEntry::Event->CommonEvent) {
        GameEntry::Event->CommonEvent->AddEventListener(SysEventId::ToggleCallBack, this, &ZeltoToggle::OnToggleEvent);
        mListening = true;
    }
    // Joins the group already assigned; false leaves the group field as it is.
    SetToggleGroup(group.Get(), false);
    ShowGraphic();
}

void ZeltoToggle::OnDisable()
{
    if (mListening && GameEntry::Event && GameEntry::Event->CommonEvent)
        GameEntry::Event->CommonEvent->RemoveEventListenr(SysEventId::ToggleCallBack, this,
                                                          &ZeltoToggle::OnToggleEvent);
    mListening = false;
    // Only the registration ends here. The group field stays, so OnEnable can join again.
    if (mRegistered) mRegistered->RemoveToggle(this);
    mRegistered = nullptr;
}

void ZeltoToggleGroup::NotifyToggleOn(ZeltoToggle* toggle)
{
    auto it =
        std::find_if(toggles.begin(), toggles.end(), [&](const Ref<ZeltoToggle>& t) { return t.Get() == toggle; });
    // A null toggle or one that is not registered is a caller's mistake and throws before any
    // other toggle is touched.
    if (!toggle || it == toggles.end()) {
        const std::string who = toggle && toggle->GetNode() ? toggle->GetNode()->Name : "null";
        const std::string mine = GetNode() ? GetNode()->Name : "?";
        throw std::logic_error("Toggle " + who + " is not part of ToggleGroup " + mine);
    }
    // The loop runs over a copy, so a change to the list during the Set calls cannot upset it.
    for (auto& t : std::vector<Ref<ZeltoToggle>>(toggles))
        if (t && t.Get() != toggle) t->Set(false);
}

void ZeltoToggleGroup::RegisterToggle(ZeltoToggle* toggle)
{
    if (!toggle) return;
    for (auto& t : toggles)
        if (t.Get() == toggle) return;
    toggles.emplace_back(toggle);
}

void ZeltoToggleGroup::RemoveToggle(ZeltoToggle* toggle)
{
    // Entries whose toggle no longer exists are dropped along the way.
    toggles.erase(std::remove_if(toggles.begin(), toggles.end(),
                                 [&](const Ref<ZeltoToggle>& t) { return !t || t.Get() == toggle; }),
                  toggles.end());
}

bool ZeltoToggleGroup::AnyTogglesOn() const
{
    for (auto& t : toggles)
        if (t && t->isOn) return true;
    return false;
}

std::vector<ZeltoToggle*> ZeltoToggleGroup::ActiveToggle() const
{
    std::vector<ZeltoToggle*> out;
    for (auto& t : toggles)
        if (t && t->isOn) out.push_back(t.Get());
    return out;
}

void ZeltoToggleGroup::SetAllToggleOff()
{
    const bool old = AllowSwitchOff;
    // Without this, the last toggle on would be put back on by its own Set. Toggles that are not
    // Selectable still keep their state.
    AllowSwitchOff = true;
    for (auto& t : std::vector<Ref<ZeltoToggle>>(toggles))
        if (t) t->Set(false);
    AllowSwitchOff = old;
}

} // namespace rp
