/*
 * Runs the first account screen, which either signs in with stored credentials or waits for a
 * button. On opening, a stored platform id is tried first, then a stored mobile number with its
 * password; with neither, the agreement panel appears unless it was accepted before. The log-on
 * and registration buttons need the agreement box ticked, while the two document buttons work
 * without it.
 */
#include "account/UILogOnForm.h"

#include "account/AccountLogOn.h"
#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "engine/ui/UISystem.h"
#include "framework/GameEntry.h"
#include "session/AccountStore.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

void UILogOnForm::OnInit(BaseParams*)
{
    // The platform account sign-in does not exist on this system.
    MethodExtensionForScene::SetActive(BtnApple.Get(), false);
}

void UILogOnForm::OnOpen(BaseParams*)
{
    // Hides a panel left from an earlier visit; the returns below would otherwise leave it on
    // screen.
    ShowDeal(false);
    if (auto apple = AccountStore::AppleId(); apple && !apple->empty()) {
        AccountLogOn::SendPlatform(Svc(), *apple);
        return;
    }
    auto mobile = AccountStore::Mobile();
    auto pwd = AccountStore::Pwd();
    // Both parts are needed; a number stored without its password counts as no stored log-on.
    if (mobile && pwd) {
        AccountLogOn::SendMobile(Svc(), *mobile, *pwd);
        return;
    }
    if (!AccountStore::DealAccepted()) {
        ShowDeal(true);
        Focus(BtnSure.Get());
    }
}

bool UILogOnForm::AgreementCheck()
{
    // A missing toggle counts as not agreed. The check itself shows the tip, so callers just stop
    // on false.
    if (TgAgree && TgAgree->IsOn()) return true;
    if (Owner()) Owner()->OpenTipForm(AccountTexts::AgreeFirst);
    return false;
}

void UILogOnForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    const std::string& name = go->Name;
    UIComponent* ui = Owner();
    if (name == "BtnLogOn") {
        if (AgreementCheck() && ui) ui->OpenUIForm(UIFormId::UIPhoneLogOn);
    } else if (name == "BtnReg") {
        if (AgreementCheck() && ui) ui->OpenUIForm(UIFormId::UIReg);
    } else if (name == "BtnApple") {
        // Only an id kept from an earlier platform sign-in can be used here.
        if (AgreementCheck()) GameEntry::LogError("Apple 登录不存在");
    } else if (name == "BtnAgreement") {
        AccountSession::OpenWebPage("/api_v2/app/agreement");
    } else if (name == "BtnPrivacy") {
        AccountSession::OpenWebPage("/api_v2/app/privacy");
    } else if (name == "BtnSure") {
        // If the acceptance cannot be stored, the panel still closes for this visit and may be
        // shown again on a later opening.
        if (!AccountStore::SetDealAccepted()) GameEntry::LogError("ShowDealForm 未能保存");
        ShowDeal(false);
        // The button that held the selection is now hidden, so the selection moves to one that can
        // be used.
        Focus(BtnLogOn.Get());
    } else if (name == "BtnDealClose") {
        // Closing the panel this way records nothing, so a later opening without stored
        // credentials shows it again.
        ShowDeal(false);
    } else if (name == "BtnCancel") {
        AccountSession::QuitApp();
    }
}

void UILogOnForm::ShowDeal(bool shown)
{
    MethodExtensionForScene::SetActive(GoDeal.Get(), shown);
}

void UILogOnForm::Focus(Button* button)
{
    // Does nothing without a running UI system or when the button is missing from the template.
    if (UISystem* ui = UISystem::Current(); ui && button) ui->Events().SetSelected(button->GetNode());
}

void UILogOnForm::Register(ComponentRegistry& registry)
{
    registry.Register<UILogOnForm>("UILogOnForm", UIFormFields<UILogOnForm>());
}

} // namespace rp
