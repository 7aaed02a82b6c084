/*
 * Registers the shop's components and adds its gallery entries, each pairing a call that opens a
 * form with an optional function that fills it. The fill functions look the form up among the open
 * ones and give up when it is not there. The store and ranking samples are hand-made replies
 * passed to ShowCargo and ShowRanking, the same methods that take the server's replies, so they go
 * through the same trimming and item creation.
 */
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

// Gives null both when no form is open under the id and when the open one is of another class, so
// callers need a single test.
template<class F>
F* OpenForm(UIComponent& ui, int32_t id)
{
    return dynamic_cast<F*>(ui.Manager().GetOpenForm(id));
}

// The gallery runs without a web API: the tip of the failed list call would cover the sample.
void HideTip(UIComponent& ui)
{
    ui.HideUIForm(UIFormId::UITip);
}

void FillStore(UIComponent& ui)
{
    // Done before the form is looked up, so the tip goes away even when there is no form to fill.
    HideTip(ui);
    auto* form = OpenForm<UIStoreForm>(ui, UIFormId::UIStore);
    if (!form) return;
    RetStoreListProto reply;
    reply.CargoList = std::vector<RetStoreListProto::CargoItem>{
        {.CargoId = 21, .CargoOrder = 1, .CargoName = "鼓棒", .CargoDesc = "枫木鼓棒一副", .CargoPrice = 200},
        {.CargoId = 22,
         .CargoOrder = 2,
         .CargoName = "节拍器",
         .CargoDesc = "电子节拍器",
         .CargoPrice = 300,
         .CargoOwned = true},
        {.CargoId = 23, .CargoOrder = 3, .CargoName = "练习垫", .CargoDesc = "静音哑鼓垫", .CargoPrice = 80},
    };
    // ShowCargo cuts the list to this count, so it has to match the entries above: a count of 2
    // would drop item 23.
    reply.CargoCount = 3;
    // ShowCargo ignores goods of a kind other than the form's current one; passing the form's own
    // Kind gets the sample through.
    form->ShowCargo(form->Kind(), reply);
}

void FillStoreEmpty(UIComponent& ui)
{
    HideTip(ui);
    // The reply carries no list, so ShowCargo takes its empty branch: it removes the items and
    // shows the empty text.
    if (auto* form = OpenForm<UIStoreForm>(ui, UIFormId::UIStore)) form->ShowCargo(form->Kind(), RetStoreListProto{});
}

void FillRanking(UIComponent& ui)
{
    HideTip(ui);
    auto* form = OpenForm<UIRankingForm>(ui, UIFormId::UIRanking);
    if (!form) return;
    RetRankingUserProto reply;
    using Ranked = RetRankingUserProto::RankingItem;
    // Used twice below: entry 0 fills the user's own standing at the top and gets no row, so the
    // user's row for place 4 needs an entry of its own.
    const Ranked me{.name = "演示同学", .courseName = "节奏入门", .rankPosition = 4, .fraction = 177, .levelId = 1};
    reply.CurrRankingList = std::vector<Ranked>{
        me,
        {.name = "小鼓手", .courseName = "切分节奏", .rankPosition = 1, .fraction = 1234567, .levelId = 3},
        {.name = "阿乐", .courseName = "八分音符", .rankPosition = 2, .fraction = 980, .levelId = 2},
        {.name = "叮当", .courseName = "八分音符", .rankPosition = 3, .fraction = 615, .levelId = 2},
        me,
        {.name = "新同学", .courseName = "节奏入门", .rankPosition = 5, .fraction = 60, .levelId = 1},
    };
    // Counts entry 0 too: 6 entries make the standing at the top and five rows.
    reply.Size = 6;
    form->ShowRanking(reply);
}

// Without a web API the video cannot load: the sample shows the screen as it plays, without the
// error dialog.
void FillVideo(UIComponent& ui)
{
    auto* form = OpenForm<UIVideoForm>(ui, UIFormId::UIVideo);
    if (!form) return;
    // Player() makes the player if there is none yet. With the handler gone, later player events
    // no longer reach the form, so the dialog hidden next is not brought back by them.
    if (form->MediaPlayer) form->MediaPlayer->Player().SetEventHandler(nullptr);
    ui.HideUIForm(UIFormId::UIDialog);
    MethodExtensionForScene::SetActive(form->BtnStart.Get(), false);
    // 2 of 8 seconds is a quarter, the position the slider gets below; change both together.
    MethodExtensionForScene::SetText(form->TxtTime.Get(), UIVideoForm::TimeText(2.f, 8.f));
    if (form->VideoSeekSliker) form->VideoSeekSliker->SetValue(0.25f, false);
}

} // namespace

void RegisterShopComponents(ComponentRegistry& registry, Services& services)
{
    registry
        .RegisterEach<UIStoreForm, UICargoItem, UIRankingForm, UIRankingItem, MediaPlayer, UIVideoForm, UIHelpForm>();
}

void AddShopGallery()
{
    UIGallery::Add(
        {"UIStoreForm", UIFormId::UIStore, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIStore); }, FillStore});
    // The same form under a second name, to show its look without goods.
    UIGallery::Add({"UIStoreForm-empty", UIFormId::UIStore, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIStore); },
                    FillStoreEmpty});
    UIGallery::Add({"UIRankingForm", UIFormId::UIRanking, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIRanking); },
                    FillRanking});
    // No fill function: the help form takes its contents from the rhythm table in OnOpen, not from
    // a web reply.
    UIGallery::Add({"UIHelpForm", UIFormId::UIHelp, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIHelp); }, nullptr});
    UIGallery::Add(
        {"UIVideoForm", UIFormId::UIVideo, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIVideo); }, FillVideo});
}

} // namespace rp
