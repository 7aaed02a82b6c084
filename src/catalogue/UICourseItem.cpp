/*
 * Shows one course and reports clicks on it through the callback given to Init. The selection mark
 * is not set by the click itself: the row listens for CourseClick and compares the course id in it
 * with its own, so one event updates all listening rows. Init must run before the row can react,
 * and OnBeforeDestroy undoes the listening.
 */
#include "catalogue/UICourseItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

void UICourseItem::Init(const CourseItem& entry, BaseAction<CourseItem> click)
{
    item = entry;
    onClick = std::move(click);
    MethodExtensionForScene::SetText(TxtValue.Get(), entry.courseName);
    if (Node* lock = UILock.Get()) lock->SetActive(!entry.canPlay);
    // Init may run again with another course; the flag keeps the row from being added as a
    // listener twice.
    if (!mListening && Svc().Event && Svc().Event->CommonEvent) {
        Svc().Event->CommonEvent->AddEventListener(UIEventId::CourseClick, this, &UICourseItem::OnCourseClick);
        mListening = true;
    }
}

void UICourseItem::OnCourseClick(const EventUserData& data)
{
    const BaseParams* p = data.Params();
    // An event with id 102 marks the row of course 102 and clears the others; an event without
    // parameters clears every mark.
    if (Node* mark = GoSelect.Get()) mark->SetActive(p && p->IntParam1 == item.courseId);
}

void UICourseItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    if (onClick) onClick(item);
}

void UICourseItem::OnBeforeDestroy()
{
    // Without this the event would keep calling a row that is gone.
    if (mListening && Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->RemoveEventListener(UIEventId::CourseClick, this, &UICourseItem::OnCourseClick);
    mListening = false;
    onClick = nullptr;
    TxtValue.Reset();
    UILock.Reset();
    GoSelect.Reset();
}

void UICourseItem::Register(ComponentRegistry& registry)
{
    registry.Register<UICourseItem>("UICourseItem", FieldBinder<UICourseItem>{});
}

} // namespace rp
