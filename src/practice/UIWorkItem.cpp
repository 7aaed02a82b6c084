/*
 * Shows one homework task and keeps its "done" mark current while the row is in use. Init stores
 * the task and the click callback, fills the visuals and starts listening for GameWorkComplete; a
 * matching event updates both the stored task and the mark. Despawn and destruction both stop the
 * listening and drop the callback.
 */
#include "practice/UIWorkItem.h"

#include "engine/ComponentRegistry.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "practice/PracticeSession.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

using M = MethodExtensionForScene;

void UIWorkItem::Init(const WorkItem& work, BaseAction<WorkItem> onClick)
{
    item = work;
    callBack = std::move(onClick);
    M::SetText(TxtBeats.Get(), practice::MeterName(work.WorkBeats));
    M::SetText(TxtBpm.Get(), std::to_string(work.WorkBpm));
    M::SetActive(GoComplete.Get(), work.WorkPass);
    Listen(Listening::On);
    practice::ShowRhythmPicture(ImgRhythm, work.WorkRhythm);
    auto* user = CurrentUser();
    if (user && user->AccountEntity.ImgPet) practice::ShowUrlPicture(ImgBg, *user->AccountEntity.ImgPet);
}

// The same listener table serves for adding and removing, so the two cannot drift apart.
// mListening changes after the call has gone through: a repeated On or Off does nothing, and an On
// that found no event service can be tried again.
void UIWorkItem::Listen(Listening listening)
{
    const bool on = listening == Listening::On;
    if (on == mListening || !Svc().Event || !Svc().Event->CommonEvent) return;
    static constexpr CommonEvent::Listener<UIWorkItem> kListeners[] = {
        {UIEventId::GameWorkComplete, &UIWorkItem::OnWorkComplete},
    };
    Svc().Event->CommonEvent->Listen(listening, this, kListeners);
    mListening = on;
}

void UIWorkItem::OnWorkComplete(const EventUserData& data)
{
    const BaseParams* params = data.Params();
    if (!params || params->IntParam1 != item.WorkId) return;
    // Changing the stored copy matters as much as the mark, because OnBtnClick hands this copy to
    // the form.
    item.WorkPass = true;
    M::SetActive(GoComplete.Get(), true);
}

void UIWorkItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    if (callBack) callBack(item);
}

void UIWorkItem::OnDespawn()
{
    UIItemBase::OnDespawn();
    Listen(Listening::Off);
    // Dropping the callback also releases whatever it captured, such as the form's Ref.
    callBack = nullptr;
}

void UIWorkItem::OnZeltoDestroy()
{
    Listen(Listening::Off);
    callBack = nullptr;
    UIItemBase::OnZeltoDestroy();
}

void UIWorkItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIWorkItem>("UIWorkItem", FieldBinder<UIWorkItem>{});
}

} // namespace rp
