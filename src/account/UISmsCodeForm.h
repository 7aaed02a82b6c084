#pragma once

#include "account/SmsCountdown.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/UIFormBase.h"
#include "ui/UIFormFields.h"
#include "ui/WebReply.h"
#include "ui/UIComponent.h"
#include "network/HttpComponent.h"

#include <string>

namespace rp {

// What registration and the password reset share: the mobile number, the SMS code with its
// send button and countdown, and a new password typed twice (the fields the form does not keep
// once it is closed).
class UISmsCodeForm : public UIFormBase {
public:
    Ref<InputField> InputPhone;
    Ref<InputField> InputCode;
    Ref<InputField> InputPwd;
    Ref<InputField> InputVerify;
    Ref<Button> BtnSend;
    SmsCountdown action;

    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override { action.Stop(); }

protected:
    // Asks the server to send the code to the number; the reply reaches `action.Sent`.
    virtual void SendSms(const std::string& mobile) = 0;
    virtual void Confirm() = 0;

    // Sends the code request; the countdown starts on a sent code, a refusal shows its tip and
    // gives the button back (as does a failed request).
    template<class Proto>
    void SendSmsRequest(const std::string& mobile)
    {
        using Reply = typename Proto::Reply;
        if (!Svc().Http) return action.Sent(false);
        Proto proto;
        proto.Mobile = mobile;
        SendForReply<Reply>(
            proto, this,
            [](UISmsCodeForm& form, const Reply& reply) {
                if (!reply.IsSuccess && form.Svc().UI) form.Svc().UI->OpenTipFormBySysCode(reply.MsgCode);
                form.action.Sent(reply.IsSuccess);
            },
            [](UISmsCodeForm& form, const ReplyFailure& failure) {
                ShowReplyFailure(form.Svc(), failure);
                form.action.Sent(false);
            });
    }

    static std::string TextOf(const Ref<InputField>& input) { return input ? input->GetText() : std::string(); }
    void Tip(const std::string& text);

private:
    void SendCode();
};

// The template fields the two forms share, for their registration.
template<class T>
FieldBinder<T> SmsCodeFormFields()
{
    FieldBinder<T> b = UIFormFields<T>();
    b.template Ref<InputField>("InputPhone", &T::InputPhone)
        .template Ref<InputField>("InputCode", &T::InputCode)
        .template Ref<InputField>("InputPwd", &T::InputPwd)
        .template Ref<InputField>("InputVerify", &T::InputVerify)
        .template Ref<Button>("BtnSend", &T::BtnSend);
    return b;
}

} // namespace rp
