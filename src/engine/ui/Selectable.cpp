/*
 * Tracks press, hover and selection for an interactive element and tints its target graphic to
 * match. Pointer handlers update the flags and then call the virtual UpdateVisual, which derived
 * classes can extend. Interactivity is worked out on demand from the element and its ancestors, so
 * it is not cached.
 */
#include "engine/ui/Selectable.h"

#include "engine/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace rp {

bool Selectable::IsInteractable() const
{
    if (!Interactable || !Enabled()) return false;
    // Starts at the element's own node and goes up to the root; a disabled CanvasGroup is ignored.
    for (const Node* n = GetNode(); n; n = n->GetParent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->Interactable) return false;
    return true;
}

void Selectable::Awake()
{
    if (!TargetGraphic && GetNode()) TargetGraphic = GetNode()->GetComponent<Graphic>();
    UpdateVisual();
}

void Selectable::OnDisable()
{
    // Cleared here so that no press or hover survives into the next enabling.
    mPressed = false;
    mHover = false;
    UpdateVisual();
}

void Selectable::SetInteractable(bool value)
{
    Interactable = value;
    if (!value) mPressed = false;
    UpdateVisual();
}

void Selectable::Select()
{
    if (auto* es = EventSystem::Current(); es && GetNode()) es->SetSelected(GetNode());
}

void Selectable::UpdateVisual()
{
    if (Graphic* g = TargetGraphic.Get()) {
        float k = (mPressed && IsInteractable()) ? PressedBrightness : 1.f;
        g->SetStateTint({k, k, k, 1});
    }
}

void Selectable::OnPointerDown(PointerEventData&)
{
    if (!IsInteractable()) return;
    Select();
    mPressed = true;
    UpdateVisual();
}

void Selectable::OnPointerUp(PointerEventData&)
{
    // No interactivity check, so an element switched off during a press is still released.
    mPressed = false;
    UpdateVisual();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    mHover = true;
    UpdateVisual();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    mHover = false;
    UpdateVisual();
}

void Selectable::OnSelect(BaseEventData&)
{
    mSelected = true;
}
void Selectable::OnDeselect(BaseEventData&)
{
    mSelected = false;
}

} // namespace rp
