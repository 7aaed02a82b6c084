/*
 * Resets a forgotten password with a code sent to the mobile number. The base form supplies the
 * input fields and the code button; this class chooses the code request, checks and sends the new
 * password, and closes itself after a successful reply.
 */
#include "account/UIForgetForm.h"

#include "account/AccountChecks.h"
#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/WebReply.h"

namespace rp {

void UIForgetForm::SendSms(const std::string& mobile)
{
    SendSmsRequest<SmsSendEditPWProto>(mobile);
}

void UIForgetForm::Confirm()
{
    const std::string mobile = TextOf(InputPhone);
    const std::string code = TextOf(InputCode);
    const std::string pwd = TextOf(InputPwd);
    // The check yields a tip text for bad input and nothing when the input may be sent. The
    // repeated password takes part only here and is not sent.
    if (auto tip = CheckReset(mobile, code, pwd, TextOf(InputVerify))) {
        Tip(*tip);
        return;
    }
    AccountResetProto proto;
    proto.Mobile = mobile;
    proto.SmsCode = code;
    proto.Pwd = pwd;
    SendForReply<RetAccountResetProto>(proto, this, &UIForgetForm::OnReset);
}

void UIForgetForm::OnReset(const RetAccountResetProto& reply)
{
    if (!reply.IsSuccess) {
        // The form stays open with its inputs, so the pupil can correct them and confirm again.
        if (Svc().UI) Svc().UI->OpenTipFormBySysCode(reply.MsgCode);
        return;
    }
    // The close waits for the tip, and the form may have been closed by hand meanwhile; the
    // reference and the owner are both tested before closing.
    Ref<UIForgetForm> self(this);
    AccountSession::TipThen(AccountTexts::ResetSuccess, [self] {
        if (self && self->Owner()) self->Owner()->CloseUIForm(self.Get());
    });
}

void UIForgetForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIForgetForm>("UIForgetForm", SmsCodeFormFields<UIForgetForm>());
}

} // namespace rp
