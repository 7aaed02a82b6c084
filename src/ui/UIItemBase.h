#pragma once

#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ZeltoOtherComponent.h"

namespace rp {

class Node;

// Base of the list items inside forms: the item's own button (added when it has none) calls
// OnBtnClick.
class UIItemBase : public ZeltoOtherComponent {
public:
    Ref<Button> btn;

    bool Interactable() const { return btn && btn->Interactable; }
    void SetInteractable(bool value)
    {
        if (btn) btn->SetInteractable(value);
    }

    // Given back to the item pool: every routine of the item stops.
    virtual void OnDespawn() { StopAllRoutines(); }
    // Default: the click sound.
    virtual void OnBtnClick();
    void OnBeforeDestroy() override {}

    void OnStart() override;

protected:
    void OnZeltoDestroy() override;
    // The form the item sits in.
    Services* OwnerServices() const override;

private:
    void OnItemClick(Node* go);
};

} // namespace rp
