/*
 * Ties each request to its web API path, its reply record and its list of fields. Every struct
 * passes itself to PostProto along with the reply type and path, and RP_FIELDS lists type and name
 * pairs whose order matters.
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

struct InitProto : PostProto<InitProto, RetInitProto, "/api_v2/init", NetLoading::Hidden> {
    RP_FIELDS((int32_t, ChannelId), (int32_t, InnerVersion))
};

struct AccountLogonProto : PostProto<AccountLogonProto, RetAccountLogonProto, "/api_v2/account/login"> {
    RP_FIELDS((std::optional<std::string>, Mobile), (std::optional<std::string>, Pwd),
              (std::optional<std::string>, AppleId))
};

struct AccountRegProto : PostProto<AccountRegProto, RetAccoutRegProto, "/api_v2/account/reg"> {
    // ChannelId is 16 bits wide here but 32 in InitProto; a value of 70000 would wrap to 4464.
    RP_FIELDS((uint16_t, ChannelId), (std::optional<std::string>, Mobile), (std::optional<std::string>, Pwd),
              (std::optional<std::string>, NickName), (std::optional<std::string>, SmsCode))
};

struct AccountResetProto : PostProto<AccountResetProto, RetAccountResetProto, "/api_v2/account/reset"> {
    // SmsCode precedes Pwd here, the reverse of AccountRegProto, so the lists cannot be swapped.
    RP_FIELDS((std::optional<std::string>, Mobile), (std::optional<std::string>, SmsCode),
              (std::optional<std::string>, Pwd))
};

struct AccountDeleteProto : PostProto<AccountDeleteProto, RetAccountDeleteProto, "/api_v2/account/delete"> {
    RP_FIELDS((int32_t, UserId), (std::optional<std::string>, Pwd))
};

struct SmsSendProto : PostProto<SmsSendProto, RetSmsProto, "/api_v2/sms/send"> {
    RP_FIELDS((std::optional<std::string>, Mobile))
};

// Same field as SmsSendProto, but with its own path and reply type.
struct SmsSendEditPWProto : PostProto<SmsSendEditPWProto, RetSmsEditPwProto, "/api_v2/sms/smsEditPW"> {
    RP_FIELDS((std::optional<std::string>, Mobile))
};

} // namespace rp
