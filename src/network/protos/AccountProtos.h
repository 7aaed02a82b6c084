#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct InitProto : PostProto<InitProto> {
    using Reply = RetInitProto;
    static constexpr const char* Api = "/api_v2/init";
    static constexpr bool ShowLoading = false;
    int32_t ChannelId = 0;
    int32_t InnerVersion = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("ChannelId", s.ChannelId);
        v("InnerVersion", s.InnerVersion);
    }
};

struct AccountLogonProto : PostProto<AccountLogonProto> {
    using Reply = RetAccountLogonProto;
    static constexpr const char* Api = "/api_v2/account/login";
    static constexpr bool ShowLoading = true;
    std::optional<std::string> Mobile;
    std::optional<std::string> Pwd;
    std::optional<std::string> AppleId;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("Mobile", s.Mobile);
        v("Pwd", s.Pwd);
        v("AppleId", s.AppleId);
    }
};

struct AccountRegProto : PostProto<AccountRegProto> {
    using Reply = RetAccoutRegProto;
    static constexpr const char* Api = "/api_v2/account/reg";
    static constexpr bool ShowLoading = true;
    uint16_t ChannelId = 0;
    std::optional<std::string> Mobile;
    std::optional<std::string> Pwd;
    std::optional<std::string> NickName;
    std::optional<std::string> SmsCode;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("ChannelId", s.ChannelId);
        v("Mobile", s.Mobile);
        v("Pwd", s.Pwd);
        v("NickName", s.NickName);
        v("SmsCode", s.SmsCode);
    }
};

struct AccountResetProto : PostProto<AccountResetProto> {
    using Reply = RetAccountResetProto;
    static constexpr const char* Api = "/api_v2/account/reset";
    static constexpr bool ShowLoading = true;
    std::optional<std::string> Mobile;
    std::optional<std::string> SmsCode;
    std::optional<std::string> Pwd;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("Mobile", s.Mobile);
        v("SmsCode", s.SmsCode);
        v("Pwd", s.Pwd);
    }
};

struct AccountDeleteProto : PostProto<AccountDeleteProto> {
    using Reply = RetAccountDeleteProto;
    static constexpr const char* Api = "/api_v2/account/delete";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    std::optional<std::string> Pwd;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("Pwd", s.Pwd);
    }
};

struct SmsSendProto : PostProto<SmsSendProto> {
    using Reply = RetSmsProto;
    static constexpr const char* Api = "/api_v2/sms/send";
    static constexpr bool ShowLoading = true;
    std::optional<std::string> Mobile;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("Mobile", s.Mobile);
    }
};

struct SmsSendEditPWProto : PostProto<SmsSendEditPWProto> {
    using Reply = RetSmsEditPwProto;
    static constexpr const char* Api = "/api_v2/sms/smsEditPW";
    static constexpr bool ShowLoading = true;
    std::optional<std::string> Mobile;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("Mobile", s.Mobile);
    }
};

} // namespace rp
