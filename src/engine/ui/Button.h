#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"

namespace rp {

// Calls OnClick when clicked or submitted (the confirm key while selected) and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIAction<> OnClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    // As a click would, for code and the automation driver.
    void Press();
};

} // namespace rp
