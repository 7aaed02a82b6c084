/*
 * Fills in the two steps UISmsCodeForm leaves open: which request sends the SMS code, and what
 * confirming does. Confirm checks the fields, sends them and, on success, stores the log-on,
 * applies the reply to the session and enters the world map after a tip.
 */
#include "account/UIRegForm.h"

#include "account/AccountChecks.h"
#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "session/AccountStore.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/SysData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/WebReply.h"

namespace rp {

void UIRegForm::SendSms(const std::string& mobile)
{
    SendSmsRequest<SmsSendProto>(mobile);
}

void UIRegForm::Confirm()
{
    const std::string mobile = TextOf(InputPhone);
    const std::string nick = TextOf(InputNick);
    const std::string code = TextOf(InputCode);
    const std::string pwd = TextOf(InputPwd);
    if (auto tip = CheckRegistration(mobile, nick, code, pwd, TextOf(InputVerify))) {
        Tip(*tip);
        return;
    }
    // The reply is owned by the UI component and the channel comes from the data component, so
    // without either nothing is sent.
    if (!Svc().UI || !Svc().Data) return;
    AccountRegProto proto;
    // Without system data the channel id goes out as 0.
    proto.ChannelId = Svc().Data->Sys() ? Svc().Data->Sys()->CurrChannelConfig().ChannelId : 0;
    proto.Mobile = mobile;
    proto.Pwd = pwd;
    proto.NickName = nick;
    proto.SmsCode = code;
    // The new account outlives this form, so the UI component owns the reply.
    SendForReply<RetAccoutRegProto>(proto, Svc().UI, [mobile, pwd](UIComponent& ui, const RetAccoutRegProto& reply) {
        if (!reply.IsSuccess) {
            ui.OpenTipFormBySysCode(reply.MsgCode);
            return;
        }
        // The number in the reply wins over the typed one; a missing or empty one keeps what was
        // typed.
        const std::string kept = reply.Mobile && !reply.Mobile->empty() ? *reply.Mobile : mobile;
        // A failed save is only logged: the account already exists on the server, so this session
        // goes on.
        if (!AccountStore::SaveMobileLogOn(kept, pwd)) GameEntry::LogError("登录信息未能保存，下次启动需要重新登录");
        Services& svc = ui.Svc();
        if (svc.Data && svc.Data->Cache()) svc.Data->Cache()->AppleLogOn = false;
        AccountSession::ApplyRegistration(reply);
        AccountSession::TipThen(AccountTexts::RegSuccess, [] { AccountSession::EnterWorldMap(); });
    });
}

void UIRegForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIRegForm>("UIRegForm", SmsCodeFormFields<UIRegForm>());
}

} // namespace rp
