/*
 * Routes the send and confirm buttons to the steps a derived form supplies, while `action` looks
 * after the send button and its countdown.
 */
#include "account/UISmsCodeForm.h"

#include "account/AccountChecks.h"
#include "account/AccountTexts.h"
#include "ui/UIComponent.h"

namespace rp {

namespace {

void Clear(Ref<InputField>& input)
{
    if (input) input->SetTextWithoutNotify(std::string());
}

} // namespace

void UISmsCodeForm::OnClose()
{
    action.Stop();
    Clear(InputPwd);
    Clear(InputVerify);
}

void UISmsCodeForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnSend")
        SendCode();
    else if (go->Name == "BtnConfirm")
        Confirm();
}

void UISmsCodeForm::Tip(const std::string& text)
{
    if (Owner()) Owner()->OpenTipForm(text);
}

void UISmsCodeForm::SendCode()
{
    const std::string mobile = TextOf(InputPhone);
    // A number that is too short ends here, before the button and countdown are touched.
    if (!MobileLongEnough(mobile)) return Tip(AccountTexts::MobileTip);
    // The number is copied, so later typing cannot change where the code goes.
    action.Begin(BtnSend.Get(), [this, mobile] { SendSms(mobile); });
}

} // namespace rp
