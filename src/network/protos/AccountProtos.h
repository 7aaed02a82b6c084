#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"
#include "engine/MemberList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct InitProto : PostProto<InitProto> {
    using Reply = RetInitProto;
    static constexpr const char* Api = "/api_v2/init";
    static constexpr bool ShowLoading = false;
    RP_FIELDS((int32_t, ChannelId), (int32_t, InnerVersion))
};

struct AccountLogonProto : PostProto<AccountLogonProto> {
    using Reply = RetAccountLogonProto;
    static constexpr const char* Api = "/api_v2/account/login";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((std::optional<std::string>, Mobile), (std::optional<std::string>, Pwd),
              (std::optional<std::string>, AppleId))
};

struct AccountRegProto : PostProto<AccountRegProto> {
    using Reply = RetAccoutRegProto;
    static constexpr const char* Api = "/api_v2/account/reg";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((uint16_t, ChannelId), (std::optional<std::string>, Mobile), (std::optional<std::string>, Pwd),
              (std::optional<std::string>, NickName), (std::optional<std::string>, SmsCode))
};

struct AccountResetProto : PostProto<AccountResetProto> {
    using Reply = RetAccountResetProto;
    static constexpr const char* Api = "/api_v2/account/reset";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((std::optional<std::string>, Mobile), (std::optional<std::string>, SmsCode),
              (std::optional<std::string>, Pwd))
};

struct AccountDeleteProto : PostProto<AccountDeleteProto> {
    using Reply = RetAccountDeleteProto;
    static constexpr const char* Api = "/api_v2/account/delete";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (std::optional<std::string>, Pwd))
};

struct SmsSendProto : PostProto<SmsSendProto> {
    using Reply = RetSmsProto;
    static constexpr const char* Api = "/api_v2/sms/send";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((std::optional<std::string>, Mobile))
};

struct SmsSendEditPWProto : PostProto<SmsSendEditPWProto> {
    using Reply = RetSmsEditPwProto;
    static constexpr const char* Api = "/api_v2/sms/smsEditPW";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((std::optional<std::string>, Mobile))
};

} // namespace rp
