/*
 * Checks the typed number and password on the spot and passes them to AccountLogOn only when
 * CheckPhoneLogOn has nothing to object to; the other button opens the UIForget form.
 */
#include "account/UIPhoneLogOnForm.h"

#include "account/AccountChecks.h"
#include "account/AccountLogOn.h"
#include "account/AccountTexts.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"

namespace rp {

namespace {
// An unbound field reads as empty text, so the check gets a string in either case.
std::string TextOf(const Ref<InputField>& input)
{
    return input ? input->GetText() : std::string();
}
} // namespace

void UIPhoneLogOnForm::OnClose()
{
    // A closed form is kept for later: it does not keep the password with it.
    if (InputPwd) InputPwd->SetTextWithoutNotify(std::string());
}

void UIPhoneLogOnForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnForget") {
        if (Owner()) Owner()->OpenUIForm(UIFormId::UIForget);
    } else if (go->Name == "BtnConfirm") {
        const std::string mobile = TextOf(InputPhone);
        const std::string pwd = TextOf(InputPwd);
        // A returned value is the text of the refusal: it is shown and nothing is sent.
        if (auto tip = CheckPhoneLogOn(mobile, pwd)) {
            if (Owner()) Owner()->OpenTipForm(*tip);
            return;
        }
        AccountLogOn::SendMobile(Svc(), mobile, pwd);
    }
}

void UIPhoneLogOnForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIPhoneLogOnForm>("UIPhoneLogOnForm", UIFormFields<UIPhoneLogOnForm>());
}

} // namespace rp
