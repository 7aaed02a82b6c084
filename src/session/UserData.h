#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Ref.h"
#include "framework/AssetEntity.h"
#include "session/AccountEntity.h"

namespace rp {

class Image;

// The logged-on user.
class UserData {
public:
    // Drops a cached copy of the asset, fetches it again and puts the picture into the image when
    // it arrives. The download cache installs it: it lives above the session data.
    using ImageFetcher = std::function<void(const AssetEntity& asset, Ref<Image> image)>;
    static void SetImageFetcher(ImageFetcher fetcher);

    // The logged-on user's id; 0 when nobody is logged on.
    int32_t AccountId = 0;
    rp::AccountEntity AccountEntity;

    void Clear();
    void Dispose() { Clear(); }

    // The head picture as a downloadable asset ("Head" + OpenId, a picture at ImgHead); none
    // when the account has no picture. Showing it (dropping a stale cached copy first, then
    // fetching) is the download cache's part.
    std::optional<AssetEntity> HeadImageAsset() const;
    // Shows the head picture in `image`; nothing when the account has none.
    void SetImage(Ref<Image> image) const;
};

} // namespace rp
