#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"

namespace rp {

class ToggleGroup;

// An on/off switch: a click or submit flips it; CheckGraphic shows while on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Ref<rp::Graphic> CheckGraphic; // the checkmark
    RP_REFS((ToggleGroup, Group))
    UIAction<bool> OnValueChanged;

    bool IsOn() const { return mIsOn; }
    // A group that does not allow switching off refuses to turn its last toggle off.
    void SetIsOn(bool on, bool notify = true);
    // Sets the state before the toggle is live (template fields); no notification.
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* group);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    friend class ToggleGroup;
    void Refresh();
    bool mIsOn = false;
    ToggleGroup* mRegistered = nullptr;
};

} // namespace rp
