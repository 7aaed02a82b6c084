/*
 * Fills one ranking row, choosing between a picture and a written place, and drops its references
 * before it is destroyed.
 */
#include "game/UIResultRankingItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

void UIResultRankingItem::Init(const RetMusicRankProto::RankItem& item, bool isSelf)
{
    // A missing image or a too short list leaves the picture unchanged.
    auto sprite = [this](size_t i) {
        if (Image* image = ImgRank.Get(); image && i < Sprites.size()) image->Sprite = Sprites[i];
    };
    Node* rank = TxtRank ? TxtRank->GetNode() : nullptr;
    // The user's place goes where others show a name, so a second place reads "第2名" with picture
    // 0; -1 means not ranked.
    if (isSelf) {
        if (rank) rank->SetActive(false);
        sprite(0);
        MethodExtensionForScene::SetText(TxtName.Get(), item.rankPosition == -1
                                                            ? std::string("未上榜")
                                                            : "第" + std::to_string(item.rankPosition) + "名");
    } else {
        MethodExtensionForScene::SetText(TxtName.Get(), item.name);
        // Place 3 shows picture 3 without a number; place 4 shows picture 4 and the number 4.
        if (item.rankPosition >= 1 && item.rankPosition <= 3) {
            sprite(size_t(item.rankPosition));
            if (rank) rank->SetActive(false);
        } else {
            sprite(4);
            if (rank) rank->SetActive(true);
            MethodExtensionForScene::SetText(TxtRank.Get(), std::to_string(item.rankPosition));
        }
    }
    // This text holds the points, not a percentage.
    MethodExtensionForScene::SetText(TxtPassRate.Get(), std::to_string(item.fraction) + "分");
}

void UIResultRankingItem::OnBeforeDestroy()
{
    ImgRank.Reset();
    TxtName.Reset();
    TxtPassRate.Reset();
    TxtRank.Reset();
}

void UIResultRankingItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIResultRankingItem>(
        "UIResultRankingItem", FieldBinder<UIResultRankingItem>{}.Field("Sprites", &UIResultRankingItem::Sprites));
}

} // namespace rp
