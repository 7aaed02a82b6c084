/*
 * Turns a click on a list item into its OnBtnClick, and finds the services of the form around it.
 */
#include "ui/UIItemBase.h"

#include "engine/Node.h"
#include "framework/EventTriggerListener.h"
#include "ui/EventTriggerRelay.h"
#include "ui/UIFormBase.h"

namespace rp {

void UIItemBase::OnStart()
{
    Button* b = GetNode()->GetComponent<Button>();
    // A missing button is added first, so btn is set before the click relay is attached.
    if (!b) b = GetNode()->AddComponent<Button>();
    btn = b;
    if (EventTriggerListener* relay = EventTriggerRelay::Attach(GetNode()))
        relay->onClick.Add(this, &UIItemBase::OnItemClick);
}

void UIItemBase::OnItemClick(Node*)
{
    OnBtnClick();
}

void UIItemBase::OnBtnClick()
{
    UIFormBase::PlaySound(UIFormBase::ClickSound);
}

Services* UIItemBase::OwnerServices() const
{
    Node* node = GetNode();
    Node* parent = node ? node->GetParent() : nullptr;
    // Searched on each call from the parent upwards, so a moved item follows its new form; outside
    // a form the result is null.
    UIFormBase* form = parent ? parent->GetComponentInParent<UIFormBase>() : nullptr;
    return form ? &form->Svc() : nullptr;
}

void UIItemBase::OnZeltoDestroy()
{
    if (auto* relay = GetNode()->GetComponent<EventTriggerListener>())
        relay->onClick.Remove(this, &UIItemBase::OnItemClick);
    OnBeforeDestroy();
}

} // namespace rp
