/*
 * Fills one row of the ranking from a reply entry. Fill shows either a medal picture or the place
 * as a number, and Medal picks the picture from Sprites, which the template supplies through the
 * binding in Register.
 */
#include "shop/UIRankingItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "util/BigInteger.h"
#include "util/NumUtil.h"

namespace rp {

const char* UIRankingItem::CourseLevelName(int32_t levelId)
{
    switch (levelId) {
        case 1:
            return "启蒙";
        case 2:
            return "初级";
        case 3:
            return "中级";
        case 4:
            return "高级";
        default:
            // Null tells Fill to leave the level label alone.
            return nullptr;
    }
}

const std::string* UIRankingItem::Medal(int32_t place) const
{
    // Places below 1 are turned away before the casts, where they would become huge indexes. Place
    // 2 gives Sprites[1]; with only two sprites, place 3 gives null.
    if (place < 1 || place > 3 || static_cast<size_t>(place) > Sprites.size()) return nullptr;
    return &Sprites[static_cast<size_t>(place - 1)];
}

void UIRankingItem::Fill(const RetRankingUserProto::RankingItem& entry)
{
    // Another level keeps whatever the label showed.
    if (const char* level = CourseLevelName(entry.levelId))
        MethodExtensionForScene::SetText(TxtCourseLevel.Get(), level);
    MethodExtensionForScene::SetText(TxtNick.Get(), entry.name);
    MethodExtensionForScene::SetText(TxtCourse.Get(), entry.courseName);
    MethodExtensionForScene::SetText(TxtFraction.Get(), NumUtil::NumShow(BigInteger(entry.fraction)));
    const bool medal = entry.rankPosition >= 1 && entry.rankPosition <= 3;
    // Both switches are set on each call, so filling a row again undoes its former look: going
    // from place 2 to place 5 hides the medal and brings the number back.
    MethodExtensionForScene::SetActive(ImgRanking.Get(), medal);
    MethodExtensionForScene::SetActive(TxtRanking.Get(), !medal);
    if (medal) {
        if (const std::string* sprite = Medal(entry.rankPosition))
            MethodExtensionForScene::SetImage(ImgRanking.Get(), *sprite);
    } else {
        MethodExtensionForScene::SetText(TxtRanking.Get(), entry.rankPosition);
    }
}

void UIRankingItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIRankingItem>("UIRankingItem", FieldBinder<UIRankingItem>{}.Custom(
                                                          "Sprites", [](UIRankingItem& item, const nlohmann::json& j) {
                                                              // Replaces the whole list, whose order decides which
                                                              // place gets which medal. The conversion throws
                                                              // unless the JSON value is an array of strings.
                                                              item.Sprites = j.get<std::vector<std::string>>();
                                                          }));
}

} // namespace rp
