/*
 * Draws one background or pet and reports taps to the callback it was given. The selection mark is
 * worked out from the account record, never from the tap, and is refreshed by the event sent after
 * a successful save. Listening starts in Init and ends before destruction.
 */
#include "account/UIGoodsItem.h"

#include "account/AccountSession.h"
#include "engine/ComponentRegistry.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "network/cache/LoadSpriteExt.h"
#include "session/AccountEntity.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

bool UIGoodsItem::Selected() const
{
    const AccountEntity* account = AccountSession::Account();
    // Goods without an image are never marked. Two unset optionals compare equal, so without this
    // test such goods would look selected on an account that has no background or pet.
    if (!account || !item.GoodsImg || item.GoodsImg->empty()) return false;
    return item.GoodsImg == account->ImgBg || item.GoodsImg == account->ImgPet;
}

void UIGoodsItem::RefreshSelect()
{
    MethodExtensionForScene::SetActive(GoSelect.Get(), Selected());
}

void UIGoodsItem::Init(const GoodsItem& goods, BaseAction<GoodsItem> click)
{
    // Stored before the refresh, because the selection test reads this member.
    item = goods;
    onClick = std::move(click);
    RefreshSelect();
    MethodExtensionForScene::SetActive(GoLock.Get(), !goods.GoodsOwned);
    // Init may run again on the same item; the flag keeps it from being added as a listener twice.
    if (Svc().Event && Svc().Event->CommonEvent && !mListening) {
        Svc().Event->CommonEvent->AddEventListener(UIEventId::UserSettingSuccess, this, &UIGoodsItem::OnUserSetting);
        mListening = true;
    }
    if (ImgItem && goods.GoodsThumb && !goods.GoodsThumb->empty())
        LoadSprite(ImgItem, *goods.GoodsThumb, StretchType::None);
}

void UIGoodsItem::OnUserSetting(const EventUserData&)
{
    RefreshSelect();
}

void UIGoodsItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    if (onClick) onClick(item);
}

void UIGoodsItem::OnBeforeDestroy()
{
    // The event component must not keep a listener whose item is gone, so the same event, object
    // and method are given back here.
    if (mListening && Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->RemoveEventListenr(UIEventId::UserSettingSuccess, this, &UIGoodsItem::OnUserSetting);
    mListening = false;
    onClick = nullptr;
}

void UIGoodsItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIGoodsItem>("UIGoodsItem", FieldBinder<UIGoodsItem>{});
}

} // namespace rp
