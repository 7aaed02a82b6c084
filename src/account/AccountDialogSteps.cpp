/*
 * Carries out what an account dialog does once its input is confirmed: bind a device, change the
 * nickname or delete the account. Each step checks the input, sends a request with the current
 * user id and finishes in the reply handler. A refused reply shows the tip for its code and leaves
 * the dialog open. An accepted bind or nickname is copied into the session's account, announced by
 * an event, and then the dialog closes. InstallAccountDialogSteps has to run before a dialog can
 * reach these steps through Services.
 */
#include "account/AccountDialogSteps.h"

#include "account/AccountSession.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/RaiseEvent.h"
#include "framework/UIEventId.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/protos/UserProtos.h"
#include "network/replies/ReplyRecords.h"
#include "session/AccountEntity.h"
#include "session/CacheData.h"
#include "session/CommonConst.h"
#include "session/DataComponent.h"
#include "ui/UIComponent.h"
#include "ui/WebReply.h"
#include "ui/forms/UIDialogForm.h"

namespace rp {

namespace {

void Tip(Services& svc, const char* text)
{
    // Without a UI component the tip is dropped silently, and the calling step goes on as usual.
    if (svc.UI) svc.UI->OpenTipForm(text, 1.f);
}

void TipCode(Services& svc, int32_t code)
{
    if (svc.UI) svc.UI->OpenTipFormBySysCode(code, 1.f);
}

void CloseDialog(UIDialogForm& dialog)
{
    if (dialog.Owner()) dialog.Owner()->CloseUIForm(&dialog);
}

void BindStep(UIDialogForm& form, const std::string& input)
{
    if (input.empty()) return Tip(form.Svc(), CommonConst::BingTip);
    UserBindProto proto;
    proto.UserId = AccountSession::UserId();
    proto.Code = input;
    // The handler keeps its own copy of input, because the reference passed to the step may be
    // gone when the reply arrives.
    SendForReply<RetUserBindProto>(proto, &form, [input](UIDialogForm& dialog, const RetUserBindProto& reply) {
        if (!reply.IsSuccess) return TipCode(dialog.Svc(), reply.MsgCode);
        Tip(dialog.Svc(), CommonConst::BingSuccess);
        // There may be no account in the session by now; the success tip, the event and the
        // closing still follow.
        if (AccountEntity* account = AccountSession::Account()) {
            account->IsBind = true;
            account->DeviceId = input;
        }
        RaiseCommonEvent(UIEventId::BindSuccess);
        CloseDialog(dialog);
    });
}

void ChangeNickStep(UIDialogForm& form, const std::string& input)
{
    if (input.empty()) return Tip(form.Svc(), CommonConst::NickTip);
    UserUpdateinfoProto proto;
    proto.UserId = AccountSession::UserId();
    proto.NickName = input;
    SendForReply<RetUserUpdateinfoProto>(proto, &form,
                                         [input](UIDialogForm& dialog, const RetUserUpdateinfoProto& reply) {
                                             if (!reply.IsSuccess) return TipCode(dialog.Svc(), reply.MsgCode);
                                             Tip(dialog.Svc(), CommonConst::ChangeNickSuccess);
                                             if (AccountEntity* account = AccountSession::Account())
                                                 account->NickName = input;
                                             RaiseCommonEvent(UIEventId::UserSettingSuccess);
                                             CloseDialog(dialog);
                                         });
}

void LogOutStep(UIDialogForm& form, const std::string& input)
{
    Services& svc = form.Svc();
    // If the data component or its cache is absent this is false, so the password is then
    // required.
    const bool apple = svc.Data && svc.Data->Cache() && svc.Data->Cache()->AppleLogOn;
    AccountDeleteProto proto;
    proto.UserId = AccountSession::UserId();
    if (!apple) {
        if (input.empty()) return Tip(svc, CommonConst::PwdTip);
        // Pwd is set only on this path; after an Apple log-on the request goes out without the
        // typed text.
        proto.Pwd = input;
    }
    SendForReply<RetAccountDeleteProto>(proto, &form, [](UIDialogForm& dialog, const RetAccountDeleteProto& reply) {
        if (!reply.IsSuccess) return TipCode(dialog.Svc(), reply.MsgCode);
        // The account is gone: its stored keys, the session and every screen of it go too.
        AccountSession::LogOut();
    });
}

} // namespace

void InstallAccountDialogSteps(Services& services)
{
    services.DialogSteps.Bind = BindStep;
    services.DialogSteps.ChangeNick = ChangeNickStep;
    services.DialogSteps.LogOut = LogOutStep;
}

} // namespace rp
