#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "engine/MemberList.h"
#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct StoreListProto : PostProto<StoreListProto, RetStoreListProto, "/api_v2/store/list"> {
    RP_FIELDS((int32_t, UserId), (int32_t, Type))
};

struct StoreBuyProto : PostProto<StoreBuyProto, RetStoreBuyProto, "/api_v2/store/buy"> {
    RP_FIELDS((int32_t, UserId), (int32_t, CargoId))
};

struct MusicInfoProto : PostProto<MusicInfoProto, RetMusicInfoPackageProto, "/api_v2/music/musicInfo"> {
    RP_FIELDS((int32_t, UserId), (int32_t, MusicId))
};

} // namespace rp
