/*
 * Sends a log-on with either a mobile number and password or a platform id, and carries a
 * successful reply through to the main screens. Both entry points fill one request type and share
 * a single send path, where a flag tells the two kinds apart. On success the credentials are
 * stored first, then the account record is filled, and the main screens open once the tip is done.
 */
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

// The flag stays in the session cache after the log-on, where logging out reads it to decide which
// stored credentials to forget.
void SetAppleLogOn(Services& svc, bool apple)
{
    if (svc.Data && svc.Data->Cache()) svc.Data->Cache()->AppleLogOn = apple;
}

void OnLogOn(UIComponent& ui, const RetAccountLogonProto& reply, bool apple, const std::string& sentMobile,
             const std::string& sentPwd)
{
    if (!reply.IsSuccess) {
        ui.OpenTipFormBySysCode(reply.MsgCode);
        return;
    }
    bool kept = false;
    // The id is stored only if the reply carries a non-empty one; otherwise this counts as not
    // kept. Mobile log-on falls back to the number that was sent when the reply has none.
    if (apple) {
        kept =
            reply.AppleId && !reply.AppleId->empty() && AccountStore::SetString(CommonConst::AppleId, *reply.AppleId);
    } else {
        // The password is the one that was sent: a reply need not carry it back.
        const std::string mobile = reply.Mobile && !reply.Mobile->empty() ? *reply.Mobile : sentMobile;
        kept = AccountStore::SaveMobileLogOn(mobile, sentPwd);
    }
    // A failed save does not stop the log-on: this session goes on, and only the automatic log-on
    // at a later start is lost.
    if (!kept) GameEntry::LogError("登录信息未能保存，下次启动需要重新登录");
    // The account is filled before the tip, because the tip's follow-up may run at once and opens
    // screens for the signed-in user.
    AccountSession::ApplyLogOn(reply);
    AccountSession::TipThen(AccountTexts::LogOnSuccess, [] { AccountSession::EnterWorldMap(); });
}

// The log-on outlives the form that asked for it, so the UI component owns the reply.
void SendLogOn(Services& svc, const AccountLogonProto& proto, bool apple)
{
    if (!svc.UI) {
        GameEntry::LogError("UIComponent 不存在");
        return;
    }
    SetAppleLogOn(svc, apple);
    // The reply arrives after this function has returned, so the closure takes its own copies. For
    // a platform log-on both are empty and go unused.
    const std::string mobile = proto.Mobile.value_or("");
    const std::string pwd = proto.Pwd.value_or("");
    SendForReply<RetAccountLogonProto>(proto, svc.UI,
                                       [apple, mobile, pwd](UIComponent& ui, const RetAccountLogonProto& reply) {
                                           OnLogOn(ui, reply, apple, mobile, pwd);
                                       });
}

} // namespace

void AccountLogOn::SendMobile(Services& svc, const std::string& mobile, const std::string& pwd)
{
    AccountLogonProto proto;
    proto.Mobile = mobile;
    proto.Pwd = pwd;
    SendLogOn(svc, proto, false);
}

void AccountLogOn::SendPlatform(Services& svc, const std::string& appleId)
{
    AccountLogonProto proto;
    proto.AppleId = appleId;
    SendLogOn(svc, proto, true);
}

} // namespace rp
