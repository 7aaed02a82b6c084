/*
 * Lets the pupil try on a background and a pet and save the pair. Opening shows the saved images
 * and asks for the account's goods; the reply is split by type into two rows of items, whose taps
 * change the preview and the pending choice. Confirming sends that choice, and a successful reply
 * writes it to the account before the event that makes the items refresh their marks. A refused
 * save drops the choice and brings the saved images back.
 */
#include "account/UIHomeSettingForm.h"

#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "account/UIGoodsItem.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/PoolLease.h"
#include "framework/UIEventId.h"
#include "network/cache/LoadSpriteExt.h"
#include "network/protos/UserProtos.h"
#include "session/AccountEntity.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/WebReply.h"

#include <algorithm>

namespace rp {

namespace {

void Show(const Ref<Image>& image, const std::optional<std::string>& url)
{
    // With no address the image keeps what it shows now; it is not cleared.
    if (image && url && !url->empty()) LoadSprite(image, *url, StretchType::None);
}

} // namespace

std::vector<UIHomeSettingForm::GoodsItem> UIHomeSettingForm::OfType(const std::vector<GoodsItem>& goods, int32_t type)
{
    std::vector<GoodsItem> out;
    std::copy_if(goods.begin(), goods.end(), std::back_inserter(out),
                 [type](const GoodsItem& g) { return g.GoodsType == type; });
    // A stable partition keeps the reply order within each group: goods 1 (not owned), 2 and 3
    // (owned) become 2, 3, 1.
    std::stable_partition(out.begin(), out.end(), [](const GoodsItem& g) { return g.GoodsOwned; });
    return out;
}

void UIHomeSettingForm::ShowSaved()
{
    if (const AccountEntity* account = AccountSession::Account()) {
        Show(ImgBg, account->ImgBg);
        Show(ImgPet, account->ImgPet);
    }
}

void UIHomeSettingForm::OnOpen(BaseParams*)
{
    // What is saved, not the choice left from an earlier visit.
    itemBg.reset();
    itemPet.reset();
    ShowSaved();
    // With nobody signed in there are no goods to ask for, and the preview alone is shown.
    if (AccountSession::UserId() == 0) return;
    UserPackageProto proto;
    proto.UserId = AccountSession::UserId();
    SendForReply<RetUserPackageProto>(proto, this, &UIHomeSettingForm::ShowPackage);
}

void UIHomeSettingForm::ShowPackage(const RetUserPackageProto& reply)
{
    // An empty or missing list leaves the rows as they are.
    if (reply.GoodsCount <= 0 || !reply.GoodsList) return;
    lstBg = OfType(*reply.GoodsList, kBgType);
    lstPet = OfType(*reply.GoodsList, kPetType);
    if (!lstBg.empty()) Fill("UIBgItem", ContainerBg, std::move(lstBg), true);
    // The list was moved into Fill, and a moved-from vector has no promised contents; clearing
    // makes it empty for certain.
    lstBg.clear();
    if (!lstPet.empty()) Fill("UIPetItem", ContainerPet, std::move(lstPet), false);
    lstPet.clear();
}

void UIHomeSettingForm::Fill(const char* itemName, Ref<Node> container, std::vector<GoodsItem> list, bool background)
{
    // Removes the items of an earlier visit, so a reopened form does not show its goods twice.
    RemoveAllChild(container.Get());
    Ref<UIHomeSettingForm> self(this);
    const std::string name = itemName;
    // The template may arrive after this call has returned. The closure therefore owns the list
    // and the name and tests whether the form still exists.
    LoadItem(name, [self, name, container, list = std::move(list), background](std::shared_ptr<Template> tmpl) {
        if (!self) return;
        if (!tmpl) {
            GameEntry::LogError("item " + name + " 不存在");
            return;
        }
        const AccountEntity* account = AccountSession::Account();
        for (const GoodsItem& goods : list) {
            Node* node = self->CreateItem(*tmpl, container.Get());
            auto* item = node ? node->GetComponent<UIGoodsItem>() : nullptr;
            if (!item) continue;
            // Scripts and tests name a goods item by its id.
            node->Name = "Goods" + std::to_string(goods.GoodsId);
            item->Init(goods, [self](UIGoodsItem::GoodsItem tapped) {
                if (self) self->OnGoodsClick(tapped);
            });
            // The goods whose image matches the saved one become the current choice, so confirming
            // without a tap finds no change. An unset image is ruled out first, since it would
            // equal an unset saved one. If nothing matches, the choice stays empty.
            if (account && goods.GoodsImg && goods.GoodsImg == (background ? account->ImgBg : account->ImgPet))
                (background ? self->itemBg : self->itemPet) = goods;
        }
    });
}

void UIHomeSettingForm::OnGoodsClick(const GoodsItem& goods)
{
    // Goods that are not owned still take taps, but end here with a tip: neither the preview nor
    // the pending choice changes.
    if (!goods.GoodsOwned) {
        if (Owner()) Owner()->OpenTipForm(kNotOwnedTip, 1.5f);
        return;
    }
    // The type decides which of the two choices is replaced; the other is kept, and goods of a
    // third type are ignored.
    if (goods.GoodsType == kPetType) {
        itemPet = goods;
        Show(ImgPet, goods.GoodsImg);
    } else if (goods.GoodsType == kBgType) {
        itemBg = goods;
        Show(ImgBg, goods.GoodsImg);
    }
}

void UIHomeSettingForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnConfirm") Save();
}

void UIHomeSettingForm::Save()
{
    const AccountEntity* account = AccountSession::Account();
    if (!account) return;
    // A kind with nothing chosen stays as it is saved.
    const bool bgChanged = itemBg && itemBg->GoodsImg != account->ImgBg;
    // Compared by image, not by id, as the account record holds images. If the saved pet is "a",
    // tapping "b" and then "a" again counts as unchanged; with the background unchanged too, no
    // request is sent.
    const bool petChanged = itemPet && itemPet->GoodsImg != account->ImgPet;
    if (!bgChanged && !petChanged) return;
    // Copied before sending, because taps stay possible until the reply and would otherwise be
    // applied as if they had been saved.
    mSentBg = itemBg;
    mSentPet = itemPet;
    UserUpdateinfoProto proto;
    proto.UserId = AccountSession::UserId();
    // Both ids go out even if just one kind changed, and 0 stands for a kind with no choice. With
    // background 3 picked and no pet, the request carries 3 and 0.
    proto.BgId = itemBg ? itemBg->GoodsId : 0;
    proto.PetId = itemPet ? itemPet->GoodsId : 0;
    SendForReply<RetUserUpdateinfoProto>(proto, this, &UIHomeSettingForm::OnSaved);
}

void UIHomeSettingForm::OnSaved(const RetUserUpdateinfoProto& reply)
{
    if (!reply.IsSuccess) {
        if (Owner()) Owner()->OpenTipFormBySysCode(reply.MsgCode);
        // The refused choice leaves the preview: it shows what is saved.
        itemBg.reset();
        itemPet.reset();
        ShowSaved();
        return;
    }
    if (AccountEntity* account = AccountSession::Account()) {
        // This must come before the event below: the goods items answer it by comparing themselves
        // with the account, and would keep the old mark otherwise. A kind that was not sent keeps
        // its image.
        if (mSentBg) account->ImgBg = mSentBg->GoodsImg;
        if (mSentPet) account->ImgPet = mSentPet->GoodsImg;
    }
    auto params = PoolLease<BaseParams>::Take();
    // Listeners get the background id first and the pet id second, with 0 where none was sent.
    params->IntParam1 = mSentBg ? mSentBg->GoodsId : 0;
    params->IntParam2 = mSentPet ? mSentPet->GoodsId : 0;
    if (Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->Dispatch(UIEventId::UserSettingSuccess, params.Get());
    if (Owner()) Owner()->OpenTipForm(AccountTexts::HomeSaved);
}

void UIHomeSettingForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIHomeSettingForm>("UIHomeSettingForm", UIFormFields<UIHomeSettingForm>());
}

} // namespace rp
