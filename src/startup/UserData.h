#pragma once

#include <cstdint>
#include <optional>

#include "framework/AssetEntity.h"
#include "startup/AccountEntity.h"

namespace rp {

// The logged-on user.
class UserData {
public:
    // The logged-on user's id; 0 when nobody is logged on.
    int32_t AccountId = 0;
    rp::AccountEntity AccountEntity;

    void Clear();
    void Dispose() { Clear(); }

    // The head picture as a downloadable asset ("Head" + OpenId, a picture at ImgHead); none
    // when the account has no picture. Showing it (dropping a stale cached copy first, then
    // fetching) is the download cache's part.
    std::optional<AssetEntity> HeadImageAsset() const;
};

}  // namespace rp
