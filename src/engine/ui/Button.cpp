/*
 * Sends clicks and submits through Press, marking the event used even when Press ignores it.
 */
#include "engine/ui/Button.h"

namespace rp {

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e)
{
    e.Use();
    Press();
}

void Button::OnSubmit(BaseEventData& e)
{
    e.Use();
    Press();
}

} // namespace rp
