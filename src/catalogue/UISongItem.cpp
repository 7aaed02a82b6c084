/*
 * Keeps a copy of its song and hands that copy to the click callback given in Init. The stars come
 * from the stored personal best and are read again on each ShowBest, so a kept card can be
 * refreshed without a new Init.
 */
#include "catalogue/UISongItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "session/CurrentSession.h"
#include "session/PersonalBest.h"
#include "session/UserData.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

void UISongItem::Init(const MusicItem& entry, BaseAction<MusicItem> click)
{
    item = entry;
    onClick = std::move(click);
    if (Node* pass = TxtPass.Get()) pass->SetActive(entry.pass);
    if (Node* lock = ImageLock.Get()) lock->SetActive(!entry.unlock);
    MethodExtensionForScene::SetText(TxtSong.Get(), entry.musicName);
    // Needs item, set above, because the best run is looked up by its musicId.
    ShowBest();
}

void UISongItem::ShowBest()
{
    const UserData* user = CurrentUser();
    // Without a user the lookup uses account 0.
    const auto best = PersonalBest::Get(user ? user->AccountId : 0, item.musicId);
    ShowStars(best ? std::optional<int32_t>(best->PassRate) : std::nullopt);
}

void UISongItem::ShowStars(std::optional<int32_t> bestPassRate)
{
    if (Node* stars = Stars.Get()) stars->SetActive(bestPassRate.has_value());
    // With three stars earned, pictures 0 to 2 are light and the rest dark. Without a best run all
    // are dark and their parent is hidden.
    const int32_t lit = bestPassRate ? PersonalBest::Stars(*bestPassRate) : 0;
    for (size_t i = 0; i < ListStar.size(); ++i)
        if (Image* star = ListStar[i].Get()) star->Sprite = int32_t(i) < lit ? ImgStarLight : ImgStarDark;
}

void UISongItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    if (onClick) onClick(item);
}

void UISongItem::Register(ComponentRegistry& registry)
{
    registry.Register<UISongItem>("UISongItem", FieldBinder<UISongItem>{}
                                                    .Refs("ListStar", &UISongItem::ListStar)
                                                    .Field("ImgStarLight", &UISongItem::ImgStarLight)
                                                    .Field("ImgStarDark", &UISongItem::ImgStarDark));
}

} // namespace rp
