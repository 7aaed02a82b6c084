/*
 * Resets the user record and derives the head picture's download entry from it.
 */
#include "startup/UserData.h"

namespace rp {

void UserData::Clear()
{
    AccountId = 0;
    AccountEntity.Clear();
}

std::optional<AssetEntity> UserData::HeadImageAsset() const
{
    const auto& head = AccountEntity.ImgHead;
    if (!head || head->empty()) return std::nullopt;
    AssetEntity asset;
    // Without an OpenId the name is just "Head".
    asset.Name = "Head" + AccountEntity.OpenId.value_or("");
    asset.Path = *head;
    asset.Category = AssetCategory::THUMB;
    return asset;
}

}  // namespace rp
