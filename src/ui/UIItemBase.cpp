#include "ui/UIItemBase.h"

#include "engine/Node.h"
#include "framework/EventTriggerListener.h"
#include "ui/EventTriggerRelay.h"
#include "ui/UIFormBase.h"

namespace rp {

void UIItemBase::OnStart()
{
    Button* b = GetNode()->GetComponent<Button>();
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

void UIItemBase::OnZeltoDestroy()
{
    if (auto* relay = GetNode()->GetComponent<EventTriggerListener>())
        relay->onClick.Remove(this, &UIItemBase::OnItemClick);
    OnBeforeDestroy();
}

} // namespace rp
