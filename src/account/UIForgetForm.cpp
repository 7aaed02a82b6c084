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

namespace {
std::string TextOf(const Ref<InputField>& input) { return input ? input->GetText() : std::string(); }

void Clear(Ref<InputField>& input)
{
    if (input)
        input->SetTextWithoutNotify(std::string());
}
} // namespace

void UIForgetForm::OnClose()
{
    action.Stop();
    Clear(InputPwd);
    Clear(InputVerify);
}

void UIForgetForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnSend")
        SendCode();
    else if (go->Name == "BtnConfirm")
        Confirm();
}

void UIForgetForm::SendCode()
{
    const std::string mobile = TextOf(InputPhone);
    if (!MobileLongEnough(mobile)) {
        if (Owner())
            Owner()->OpenTipForm(AccountTexts::MobileTip);
        return;
    }
    action.Start(BtnSend.Get(), [mobile] {
        if (!GameEntry::Http)
            return;
        SmsSendEditPWProto proto;
        proto.Mobile = mobile;
        GameEntry::Http->SendProto(proto, [](HttpCallBackArgs& args) {
            OnWebReply<RetSmsEditPwProto>(args, "RetSmsEditPwProto", [](const RetSmsEditPwProto& reply) {
                if (!reply.IsSuccess && GameEntry::UI)
                    GameEntry::UI->OpenTipFormBySysCode(reply.MsgCode);
            });
        });
    });
}

void UIForgetForm::Confirm()
{
    const std::string mobile = TextOf(InputPhone);
    const std::string code = TextOf(InputCode);
    const std::string pwd = TextOf(InputPwd);
    if (auto tip = CheckReset(mobile, code, pwd, TextOf(InputVerify))) {
        if (Owner())
            Owner()->OpenTipForm(*tip);
        return;
    }
    if (!GameEntry::Http)
        return;
    AccountResetProto proto;
    proto.Mobile = mobile;
    proto.SmsCode = code;
    proto.Pwd = pwd;
    Ref<UIForgetForm> self(this);
    GameEntry::Http->SendProto(proto, [self](HttpCallBackArgs& args) {
        OnWebReply<RetAccountResetProto>(args, "RetAccountResetProto", [&](const RetAccountResetProto& reply) {
            if (!reply.IsSuccess) {
                if (GameEntry::UI)
                    GameEntry::UI->OpenTipFormBySysCode(reply.MsgCode);
                return;
            }
            AccountSession::TipThen(AccountTexts::ResetSuccess, [self] {
                if (self && self->Owner())
                    self->Owner()->CloseUIForm(self.Get());
            });
        });
    });
}

void UIForgetForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIForgetForm>("UIForgetForm", UIFormFields<UIForgetForm>()
        .Ref("InputPhone", &UIForgetForm::InputPhone)
        .Ref("InputCode", &UIForgetForm::InputCode)
        .Ref("InputPwd", &UIForgetForm::InputPwd)
        .Ref("InputVerify", &UIForgetForm::InputVerify)
        .Ref("BtnSend", &UIForgetForm::BtnSend));
}

} // namespace rp
