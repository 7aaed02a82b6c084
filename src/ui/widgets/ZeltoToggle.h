#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "framework/EventUserData.h"
#include "framework/ZeltoOtherComponent.h"

namespace rp {

class CommonEvent;
class ZeltoToggleGroup;

// An on/off switch with an optional exclusive group. With NeedCallBack clicks are ignored and
// only the toggle event (ToggleCallBack naming this toggle's object) flips it.
class ZeltoToggle : public ZeltoOtherComponent, public IPointerClickHandler {
public:
    bool Selectable = true;
    bool NeedCallBack = false;
    RP_REFS((Graphic, graphic), (ZeltoToggleGroup, group))
    bool isOn = false;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value) { Set(value); }
    ZeltoToggleGroup* Group() const { return group.Get(); }
    void SetGroup(ZeltoToggleGroup* value) { SetToggleGroup(value, true); }

    void Set(bool value);
    void SetToggleGroup(ZeltoToggleGroup* newGroup, bool setMemberValue);

    void OnPointerClick(PointerEventData& e) override;
    // The toggle event: its payload is a VarInt holding the hash code of a toggle's object; every
    // receiver releases the holder once.
    void OnToggleEvent(const EventUserData& data);
    // Sends the toggle event for the object of that hash code. The holder carries one reference
    // per receiver and the sender's own, so it goes back to the pool once, after the dispatch.
    static bool RaiseToggleEvent(CommonEvent& events, int32_t hashCode);

    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowGraphic();

    ZeltoToggleGroup* mRegistered = nullptr;
    bool mListening = false;
};

} // namespace rp
