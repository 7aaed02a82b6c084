#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"
#include "engine/MemberList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct UserBindProto : PostProto<UserBindProto> {
    using Reply = RetUserBindProto;
    static constexpr const char* Api = "/api_v2/user/bind";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (std::optional<std::string>, Code))
};

struct UserGetinfoProto : PostProto<UserGetinfoProto> {
    using Reply = RetUserGetinfoProto;
    static constexpr const char* Api = "/api_v2/user/getinfo";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, OpenId))
};

struct UserUpdateinfoProto : PostProto<UserUpdateinfoProto> {
    using Reply = RetUserUpdateinfoProto;
    static constexpr const char* Api = "/api_v2/user/updateinfo";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (std::optional<std::string>, ImgHead), (std::optional<std::string>, NickName),
              (int32_t, BgId), (int32_t, PetId))
};

struct UserPackageProto : PostProto<UserPackageProto> {
    using Reply = RetUserPackageProto;
    static constexpr const char* Api = "/api_v2/user/package";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
};

struct MessageContactwayProto : PostProto<MessageContactwayProto> {
    using Reply = RetMessageContactwayProto;
    static constexpr const char* Api = "/api_v2/message/contactway";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
};

struct MessageListProto : PostProto<MessageListProto> {
    using Reply = RetMessageListProto;
    static constexpr const char* Api = "/api_v2/message/list";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
};

struct DealProto : PostProto<DealProto> {
    using Reply = RetDealProto;
    static constexpr const char* Api = "/api_v2/deal";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, DealType))
};

struct VideoProto : PostProto<VideoProto> {
    using Reply = RetVideoProto;
    static constexpr const char* Api = "/api_v2/video";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
};

} // namespace rp
