#include "shop/ShopFeature.h"

#include "engine/ComponentRegistry.h"
#include "shop/MediaPlayer.h"
#include "shop/UICargoItem.h"
#include "shop/UIHelpForm.h"
#include "shop/UIRankingForm.h"
#include "shop/UIRankingItem.h"
#include "shop/UIStoreForm.h"
#include "shop/UIVideoForm.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

namespace {

template<class F>
F* OpenForm(UIComponent& ui, int32_t id)
{
    return dynamic_cast<F*>(ui.Manager().GetOpenForm(id));
}

RetStoreListProto::CargoItem Cargo(int32_t id, int32_t order, const char* name, const char* desc, int32_t price,
                                   bool owned)
{
    RetStoreListProto::CargoItem c;
    c.CargoId = id;
    c.CargoOrder = order;
    c.CargoName = name;
    c.CargoDesc = desc;
    c.CargoPrice = price;
    c.CargoOwned = owned;
    return c;
}

RetRankingUserProto::RankingItem Ranked(int32_t place, const char* name, const char* course, int32_t level,
                                        int32_t fraction)
{
    RetRankingUserProto::RankingItem r;
    r.rankPosition = place;
    r.name = name;
    r.courseName = course;
    r.levelId = level;
    r.fraction = fraction;
    return r;
}

// The gallery runs without a web API: the tip of the failed list call would cover the sample.
void HideTip(UIComponent& ui)
{
    ui.HideUIForm(UIFormId::UITip);
}

void FillStore(UIComponent& ui)
{
    HideTip(ui);
    auto* form = OpenForm<UIStoreForm>(ui, UIFormId::UIStore);
    if (!form) return;
    RetStoreListProto reply;
    reply.CargoList = std::vector<RetStoreListProto::CargoItem>{
        Cargo(21, 1, "鼓棒", "枫木鼓棒一副", 200, false),
        Cargo(22, 2, "节拍器", "电子节拍器", 300, true),
        Cargo(23, 3, "练习垫", "静音哑鼓垫", 80, false),
    };
    reply.CargoCount = 3;
    form->ShowCargo(form->Kind(), reply);
}

void FillStoreEmpty(UIComponent& ui)
{
    HideTip(ui);
    if (auto* form = OpenForm<UIStoreForm>(ui, UIFormId::UIStore)) form->ShowCargo(form->Kind(), RetStoreListProto{});
}

void FillRanking(UIComponent& ui)
{
    HideTip(ui);
    auto* form = OpenForm<UIRankingForm>(ui, UIFormId::UIRanking);
    if (!form) return;
    RetRankingUserProto reply;
    reply.CurrRankingList = std::vector<RetRankingUserProto::RankingItem>{
        Ranked(4, "演示同学", "节奏入门", 1, 177), Ranked(1, "小鼓手", "切分节奏", 3, 1234567),
        Ranked(2, "阿乐", "八分音符", 2, 980),     Ranked(3, "叮当", "八分音符", 2, 615),
        Ranked(4, "演示同学", "节奏入门", 1, 177), Ranked(5, "新同学", "节奏入门", 1, 60),
    };
    reply.Size = 6;
    form->ShowRanking(reply);
}

// Without a web API the video cannot load: the sample shows the screen as it plays, without the
// error dialog.
void FillVideo(UIComponent& ui)
{
    auto* form = OpenForm<UIVideoForm>(ui, UIFormId::UIVideo);
    if (!form) return;
    if (form->MediaPlayer) form->MediaPlayer->Player().SetEventHandler(nullptr);
    ui.HideUIForm(UIFormId::UIDialog);
    MethodExtensionForScene::SetActive(form->BtnStart.Get(), false);
    MethodExtensionForScene::SetText(form->TxtTime.Get(), UIVideoForm::TimeText(2.f, 8.f));
    if (form->VideoSeekSliker) form->VideoSeekSliker->SetValue(0.25f, false);
}

} // namespace

void RegisterShopComponents(ComponentRegistry& registry, Services& services)
{
    UIStoreForm::Register(registry);
    UICargoItem::Register(registry);
    UIRankingForm::Register(registry);
    UIRankingItem::Register(registry);
    MediaPlayer::Register(registry);
    UIVideoForm::Register(registry);
    UIHelpForm::Register(registry);
}

void AddShopGallery()
{
    UIGallery::Add(
        {"UIStoreForm", UIFormId::UIStore, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIStore); }, FillStore});
    UIGallery::Add({"UIStoreForm-empty", UIFormId::UIStore, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIStore); },
                    FillStoreEmpty});
    UIGallery::Add({"UIRankingForm", UIFormId::UIRanking, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIRanking); },
                    FillRanking});
    UIGallery::Add({"UIHelpForm", UIFormId::UIHelp, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIHelp); }, nullptr});
    UIGallery::Add(
        {"UIVideoForm", UIFormId::UIVideo, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIVideo); }, FillVideo});
}

} // namespace rp
