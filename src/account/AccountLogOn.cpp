#include "account/AccountLogOn.h"

#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "session/AccountStore.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "ui/UIComponent.h"
#include "ui/WebReply.h"

namespace rp {

namespace {

void SetAppleLogOn(bool apple)
{
    if (GameEntry::Data && GameEntry::Data->Cache()) GameEntry::Data->Cache()->AppleLogOn = apple;
}

void OnLogOn(const RetAccountLogonProto& reply, bool apple, const std::string& sentMobile, const std::string& sentPwd)
{
    if (!reply.IsSuccess) {
        if (GameEntry::UI) GameEntry::UI->OpenTipFormBySysCode(reply.MsgCode);
        return;
    }
    bool kept = false;
    if (apple) {
        kept =
            reply.AppleId && !reply.AppleId->empty() && AccountStore::SetString(CommonConst::AppleId, *reply.AppleId);
    } else {
        // The password is the one that was sent: a reply need not carry it back.
        const std::string mobile = reply.Mobile && !reply.Mobile->empty() ? *reply.Mobile : sentMobile;
        kept = AccountStore::SaveMobileLogOn(mobile, sentPwd);
    }
    if (!kept) GameEntry::LogError("登录信息未能保存，下次启动需要重新登录");
    AccountSession::ApplyLogOn(reply);
    AccountSession::TipThen(AccountTexts::LogOnSuccess, [] { AccountSession::EnterWorldMap(); });
}

void SendLogOn(const AccountLogonProto& proto, bool apple)
{
    if (!GameEntry::Http) {
        GameEntry::LogError("HttpComponent 不存在");
        return;
    }
    SetAppleLogOn(apple);
    const std::string mobile = proto.Mobile.value_or("");
    const std::string pwd = proto.Pwd.value_or("");
    GameEntry::Http->SendProto(proto, [apple, mobile, pwd](HttpCallBackArgs& args) {
        OnWebReply<RetAccountLogonProto>(args, "RetAccountLogonProto", [&](const RetAccountLogonProto& reply) {
            OnLogOn(reply, apple, mobile, pwd);
        });
    });
}

} // namespace

void AccountLogOn::SendMobile(const std::string& mobile, const std::string& pwd)
{
    AccountLogonProto proto;
    proto.Mobile = mobile;
    proto.Pwd = pwd;
    SendLogOn(proto, false);
}

void AccountLogOn::SendPlatform(const std::string& appleId)
{
    AccountLogonProto proto;
    proto.AppleId = appleId;
    SendLogOn(proto, true);
}

} // namespace rp
