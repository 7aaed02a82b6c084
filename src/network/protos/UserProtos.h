/*
 * Declares POST calls, most of them about one user, as a path, a reply record and a field list
 * that PostProto sends in order under the member names.
 */
#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "engine/MemberList.h"
#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct UserBindProto : PostProto<UserBindProto, RetUserBindProto, "/api_v2/user/bind"> {
    RP_FIELDS((int32_t, UserId), (std::optional<std::string>, Code))
};

// OpenId is an integer here and in RetUserGetinfoProto, while RetAccountLogonProto holds a member
// of that name as text.
struct UserGetinfoProto : PostProto<UserGetinfoProto, RetUserGetinfoProto, "/api_v2/user/getinfo"> {
    RP_FIELDS((int32_t, OpenId))
};

// Each send passes all five fields: an unset ImgHead or NickName is not left out but handed on as
// an empty FieldValue.
struct UserUpdateinfoProto : PostProto<UserUpdateinfoProto, RetUserUpdateinfoProto, "/api_v2/user/updateinfo"> {
    RP_FIELDS((int32_t, UserId), (std::optional<std::string>, ImgHead), (std::optional<std::string>, NickName),
              (int32_t, BgId), (int32_t, PetId))
};

struct UserPackageProto : PostProto<UserPackageProto, RetUserPackageProto, "/api_v2/user/package"> {
    RP_FIELDS((int32_t, UserId))
};

struct MessageContactwayProto
    : PostProto<MessageContactwayProto, RetMessageContactwayProto, "/api_v2/message/contactway"> {
    RP_FIELDS((int32_t, UserId))
};

struct MessageListProto : PostProto<MessageListProto, RetMessageListProto, "/api_v2/message/list"> {
    RP_FIELDS((int32_t, UserId))
};

struct DealProto : PostProto<DealProto, RetDealProto, "/api_v2/deal"> {
    RP_FIELDS((int32_t, DealType))
};

struct VideoProto : PostProto<VideoProto, RetVideoProto, "/api_v2/video"> {
    RP_FIELDS((int32_t, UserId))
};

} // namespace rp
