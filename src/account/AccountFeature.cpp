#include "account/AccountFeature.h"

#include "account/UIForgetForm.h"
#include "account/UILogOnForm.h"
#include "account/UIPhoneLogOnForm.h"
#include "account/UIRegForm.h"
#include "engine/ComponentRegistry.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"

namespace rp {

void RegisterAccountComponents(ComponentRegistry& registry)
{
    UILogOnForm::Register(registry);
    UIPhoneLogOnForm::Register(registry);
    UIRegForm::Register(registry);
    UIForgetForm::Register(registry);
}

void AddAccountGallery()
{
    UIGallery::Add({"UILogOnForm", UIFormId::UILogOn, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UILogOn); }, nullptr});
    UIGallery::Add({"UIPhoneLogOnForm", UIFormId::UIPhoneLogOn, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIPhoneLogOn); }, nullptr});
    UIGallery::Add({"UIRegForm", UIFormId::UIReg, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIReg); }, nullptr});
    UIGallery::Add({"UIForgetForm", UIFormId::UIForget, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIForget); }, nullptr});
}

} // namespace rp
