#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct StoreListProto : PostProto<StoreListProto> {
    using Reply = RetStoreListProto;
    static constexpr const char* Api = "/api_v2/store/list";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t Type = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("Type", s.Type);
    }
};

struct StoreBuyProto : PostProto<StoreBuyProto> {
    using Reply = RetStoreBuyProto;
    static constexpr const char* Api = "/api_v2/store/buy";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t CargoId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("CargoId", s.CargoId);
    }
};

struct MusicInfoProto : PostProto<MusicInfoProto> {
    using Reply = RetMusicInfoPackageProto;
    static constexpr const char* Api = "/api_v2/music/musicInfo";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t MusicId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("MusicId", s.MusicId);
    }
};

} // namespace rp
