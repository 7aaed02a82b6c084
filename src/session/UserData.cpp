/*
 * Describes the logged-on user's head picture as an asset and hands it to one process-wide
 * fetcher, which has to be installed before SetImage can show anything.
 */
#include "session/UserData.h"

#include "engine/Log.h"

namespace rp {

namespace {
UserData::ImageFetcher& Fetcher()
{
    // Built on first use, so installing the fetcher does not depend on the initialization order of
    // other globals.
    static UserData::ImageFetcher fetcher;
    return fetcher;
}
} // namespace

void UserData::SetImageFetcher(ImageFetcher fetcher)
{
    Fetcher() = std::move(fetcher);
}

void UserData::SetImage(Ref<Image> image) const
{
    auto asset = HeadImageAsset();
    if (!asset) return;
    if (!Fetcher()) {
        Log::Error("head picture " + asset->Name + " not shown: no download cache");
        return;
    }
    Fetcher()(*asset, image);
}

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
    // Accounts without an OpenId all share the plain name "Head".
    asset.Name = "Head" + AccountEntity.OpenId.value_or("");
    asset.Path = *head;
    asset.Category = AssetCategory::THUMB;
    return asset;
}

} // namespace rp
