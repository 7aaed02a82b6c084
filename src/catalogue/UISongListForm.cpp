/*
 * Relays drag events from the ScrollRect on this component's own node to the UIGameListForm it
 * refers to. OnStart subscribes and remembers the scroll, and OnBeforeDestroy unsubscribes through
 * that same reference. Both handlers drop the event when the form reference yields null.
 */
#include "catalogue/UISongListForm.h"

#include "catalogue/UIGameListForm.h"
#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/ui/ScrollRect.h"

namespace rp {

void UISongListForm::OnStart()
{
    ScrollRect* scroll = GetNode()->GetComponent<ScrollRect>();
    if (!scroll) return;
    mScroll = scroll;
    scroll->OnDragEvent.Add({this, &UISongListForm::OnDrag});
    scroll->OnEndDragEvent.Add({this, &UISongListForm::OnEndDrag});
}

void UISongListForm::OnBeforeDestroy()
{
    // Still null when OnStart found no ScrollRect; then nothing was subscribed.
    if (ScrollRect* scroll = mScroll.Get()) {
        scroll->OnDragEvent.Remove({this, &UISongListForm::OnDrag});
        scroll->OnEndDragEvent.Remove({this, &UISongListForm::OnEndDrag});
    }
}

void UISongListForm::OnDrag(PointerEventData&)
{
    if (UIGameListForm* form = gameListForm.Get()) form->OnDrag();
}

void UISongListForm::OnEndDrag(PointerEventData&)
{
    if (UIGameListForm* form = gameListForm.Get()) form->OnEndDrag();
}

void UISongListForm::Register(ComponentRegistry& registry)
{
    registry.Register<UISongListForm>("UISongListForm", FieldBinder<UISongListForm>{});
}

} // namespace rp
