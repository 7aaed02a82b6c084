#include "shop/UIStoreForm.h"

#include "engine/Node.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/PoolLease.h"
#include "framework/UIEventId.h"
#include "network/HttpComponent.h"
#include "network/protos/StoreProtos.h"
#include "network/replies/RetValue.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "shop/UICargoItem.h"
#include "ui/WebReply.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <algorithm>

namespace rp {

namespace {

AccountEntity* Account(const Services& svc)
{
    return svc.Data ? &svc.Data->User()->AccountEntity : nullptr;
}

int32_t AccountId(const Services& svc)
{
    return svc.Data ? svc.Data->User()->AccountId : 0;
}

} // namespace

void UIStoreForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    mBuying = false;
    ShowScore();
    SelectTab(1);
    ListCargo(CargoType::Real);
}

void UIStoreForm::OnInit(BaseParams* userData)
{
    UIFormBase::OnInit(userData);
    // The tab strip turns a tab off as it selects it, before the form's own click relay asks
    // whether the button may be clicked, so the kinds are chosen from the tabs' own clicks.
    if (!Tabs) return;
    for (const Ref<TabControlEntity>& entity : Tabs->Tabs()) {
        Button* tab = entity ? entity->Tab() : nullptr;
        if (!tab) continue;
        const std::string name = tab->GetNode()->Name;
        Ref<UIStoreForm> self(this);
        tab->OnClick.Add(Handler<void()>(HandlerToken(this), [self, name] {
            if (!self) return;
            if (name == "BtnReal") {
                self->SelectTab(1);
                self->ListCargo(CargoType::Real);
            } else if (name == "BtnUnreal") {
                self->SelectTab(2);
                self->ListCargo(CargoType::Unreal);
            }
        }));
    }
}

void UIStoreForm::SelectTab(int index)
{
    if (!Tabs) return;
    Tabs->UpdateTab(index);
    KeepSelectedTabBright();
}

void UIStoreForm::KeepSelectedTabBright()
{
    if (!Tabs) return;
    // The selected tab is marked by its "Select" look; left clickable it keeps full colour
    // instead of the faded look of a disabled button, and a tap on it lists the kind again. The
    // strip turns it off again when its own click handler runs after the form's, so this runs
    // once more when the list arrives.
    const int selected = Tabs->Selected();
    if (selected >= 0 && static_cast<size_t>(selected) < Tabs->Tabs().size())
        if (TabControlEntity* tab = Tabs->Tabs()[static_cast<size_t>(selected)].Get())
            if (Button* button = tab->Tab()) button->SetInteractable(true);
}

void UIStoreForm::ShowScore()
{
    const AccountEntity* account = Account(Svc());
    MethodExtensionForScene::SetText(TxtScore.Get(), account ? account->Score : 0);
}

void UIStoreForm::ListCargo(CargoType type)
{
    mKind = type;
    StoreListProto proto;
    proto.UserId = AccountId(Svc());
    proto.Type = static_cast<int32_t>(type);
    SendForReply<RetStoreListProto>(
        proto, this, [type](UIStoreForm& self, const RetStoreListProto& reply) { self.ShowCargo(type, reply); });
}

void UIStoreForm::ShowEmpty(bool empty)
{
    KeepSelectedTabBright();
    if (TxtEmpty) {
        MethodExtensionForScene::SetText(TxtEmpty.Get(), "暂无商品");
        MethodExtensionForScene::SetActive(TxtEmpty.Get(), empty);
    }
}

void UIStoreForm::ShowCargo(CargoType type, const RetStoreListProto& reply)
{
    // The points as the server keeps them now: songs passed and a teacher's grants count.
    if (reply.Score) {
        if (AccountEntity* account = Account(Svc())) account->Score = *reply.Score;
        MethodExtensionForScene::SetText(TxtScore.Get(), *reply.Score);
    }
    // The kind changed while this reply was on its way.
    if (type != mKind) return;
    std::vector<RetStoreListProto::CargoItem> entries;
    if (reply.CargoCount > 0 && reply.CargoList) entries = *reply.CargoList;
    if (entries.size() > static_cast<size_t>(std::max(reply.CargoCount, 0)))
        entries.resize(static_cast<size_t>(reply.CargoCount));
    // A kind without goods shows as empty, so no goods of the other kind stay on screen to be bought.
    if (entries.empty()) {
        RemoveAllChild(Container.Get());
        ShowEmpty(true);
        return;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.CargoOrder < b.CargoOrder; });
    Ref<UIStoreForm> self(this);
    LoadItem(UIItemId::CargoItem, [self, type, entries = std::move(entries)](std::shared_ptr<Template> tmpl) {
        if (!self || type != self->mKind) return;
        if (!tmpl) {
            GameEntry::LogError("item UICargoItem 不存在");
            return;
        }
        self->RemoveAllChild(self->Container.Get());
        self->ShowEmpty(false);
        for (const auto& entry : entries) {
            Node* node = self->CreateItem(*tmpl, self->Container.Get());
            UICargoItem* cargo = node ? node->GetComponent<UICargoItem>() : nullptr;
            if (!cargo) continue;
            // Scripts and tests name a goods item by its id.
            node->Name = "Cargo" + std::to_string(entry.CargoId);
            cargo->Init(entry, [self](int32_t id) {
                if (self) self->OnCargoClick(id);
            });
        }
    });
}

void UIStoreForm::OnCargoClick(int32_t cargoId)
{
    if (mBuying || !Svc().UI) return;
    Ref<UIStoreForm> self(this);
    Svc().UI->OpenDialogForm(DialogFormType::Confirm, "确认购买？", "提示", [self, cargoId] {
        if (self) self->Buy(cargoId);
    });
}

void UIStoreForm::Buy(int32_t cargoId)
{
    // One purchase at a time: a second tap on confirm while the first is on its way sends nothing.
    if (mBuying || !Svc().Http) return;
    mBuying = true;
    StoreBuyProto proto;
    proto.UserId = AccountId(Svc());
    proto.CargoId = cargoId;
    SendForReply<RetStoreBuyProto>(
        proto, this,
        [cargoId](UIStoreForm& self, const RetStoreBuyProto& reply) {
            self.mBuying = false;
            self.OnBought(cargoId, reply);
        },
        [](UIStoreForm& self, const ReplyFailure& failure) {
            self.mBuying = false;
            ShowReplyFailure(self.Svc(), failure);
        });
}

void UIStoreForm::OnBought(int32_t cargoId, const RetStoreBuyProto& reply)
{
    if (!reply.IsSuccess) {
        if (Svc().UI) Svc().UI->OpenTipFormBySysCode(reply.MsgCode);
        // A refusal may come from points that changed elsewhere: show them as they are.
        ListCargo(mKind);
        return;
    }
    if (AccountEntity* account = Account(Svc())) account->Score = reply.Score;
    MethodExtensionForScene::SetText(TxtScore.Get(), reply.Score);
    if (Svc().Event && Svc().Event->CommonEvent) {
        PoolLease<BaseParams> params = PoolLease<BaseParams>::Take();
        params->SetInt(cargoId);
        Svc().Event->CommonEvent->Dispatch(UIEventId::StoreBuySuccess, params.Get());
    }
    if (Svc().UI) Svc().UI->OpenTipForm("购买成功!", 1.f);
}

void UIStoreForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIStoreForm>("UIStoreForm", UIFormFields<UIStoreForm>());
}

} // namespace rp
