/*
 * Fills one goods entry and decides what a tap on it does. Init stores the record and the callback
 * and starts listening for purchases; OnBtnClick passes the id to the callback only when the item
 * is not owned and the known points suffice. The store form dispatches StoreBuySuccess after a
 * purchase, which marks the matching item as owned. mListening pairs each registration with one
 * removal, however often Init and the teardown methods run.
 */
#include "shop/UICargoItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "network/cache/LoadSpriteExt.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

namespace {

CommonEvent* Events(const Services& svc)
{
    return svc.Event ? svc.Event->CommonEvent : nullptr;
}

// Without session data the points count as 0, so a goods item with a price above 0 is refused.
int32_t KnownPoints(const Services& svc)
{
    return svc.Data ? svc.Data->User()->AccountEntity.Score : 0;
}

} // namespace

void UICargoItem::Init(const RetStoreListProto::CargoItem& cargo, BaseAction<int32_t> action)
{
    item = cargo;
    onClick = std::move(action);
    MethodExtensionForScene::SetText(TxtName.Get(), item.CargoName);
    MethodExtensionForScene::SetText(TxtDesc.Get(), item.CargoDesc);
    MethodExtensionForScene::SetText(TxtPrice.Get(), item.CargoPrice);
    MethodExtensionForScene::SetActive(GoOwned.Get(), item.CargoOwned);
    if (item.CargoImg && !item.CargoImg->empty()) LoadSprite(ImgGoods, *item.CargoImg, StretchType::None);
    // Init may run again on the same item. The flag is set only once a listener was really added,
    // so an Init without the event component leaves the next one free to try.
    if (!mListening)
        if (CommonEvent* events = Events(Svc())) {
            events->AddEventListener(UIEventId::StoreBuySuccess, this, &UICargoItem::OnStoreBuySuccess);
            mListening = true;
        }
}

void UICargoItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    // Tested before the points, so an owned item never gets the tip about missing points.
    if (item.CargoOwned) {
        if (Svc().UI) Svc().UI->OpenTipForm("已拥有", 1.f);
        return;
    }
    // Equal points are enough: 200 points pass for a price of 200, 199 do not. This is only a
    // first check on the last known score; the buy reply can still refuse.
    if (KnownPoints(Svc()) >= item.CargoPrice) {
        if (onClick) onClick(item.CargoId);
        return;
    }
    if (Svc().UI) Svc().UI->OpenTipForm("学分不足", 1.f);
}

void UICargoItem::OnStoreBuySuccess(const EventUserData& e)
{
    const BaseParams* params = e.Params();
    // Each listening item receives the event, so the id picks out the one that was bought.
    if (!params || params->IntParam1 != item.CargoId) return;
    // The record changes along with the mark, so the next tap stops at the ownership check.
    item.CargoOwned = true;
    MethodExtensionForScene::SetActive(GoOwned.Get(), true);
}

// The listener is registered with this object's pointer, so it has to go before the object does.
// Both teardown paths call this; the second call finds the flag cleared and does nothing.
void UICargoItem::StopListening()
{
    if (!mListening) return;
    mListening = false;
    if (CommonEvent* events = Events(Svc()))
        events->RemoveEventListener(UIEventId::StoreBuySuccess, this, &UICargoItem::OnStoreBuySuccess);
}

void UICargoItem::OnDespawn()
{
    StopListening();
    UIItemBase::OnDespawn();
}

void UICargoItem::OnBeforeDestroy()
{
    StopListening();
}

void UICargoItem::Register(ComponentRegistry& registry)
{
    registry.Register<UICargoItem>("UICargoItem", FieldBinder<UICargoItem>{});
}

} // namespace rp
