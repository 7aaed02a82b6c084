#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"
#include "engine/MemberList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct StoreListProto : PostProto<StoreListProto> {
    using Reply = RetStoreListProto;
    static constexpr const char* Api = "/api_v2/store/list";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, Type))
};

struct StoreBuyProto : PostProto<StoreBuyProto> {
    using Reply = RetStoreBuyProto;
    static constexpr const char* Api = "/api_v2/store/buy";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, CargoId))
};

struct MusicInfoProto : PostProto<MusicInfoProto> {
    using Reply = RetMusicInfoPackageProto;
    static constexpr const char* Api = "/api_v2/music/musicInfo";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, MusicId))
};

} // namespace rp
