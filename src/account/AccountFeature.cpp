#include "account/AccountFeature.h"

#include "account/AccountDialogSteps.h"
#include "account/AccountGallery.h"
#include "account/UIContactwayItem.h"
#include "account/UIForgetForm.h"
#include "account/UIGoodsItem.h"
#include "account/UIHomeSettingForm.h"
#include "account/UILogOnForm.h"
#include "account/UIPhoneLogOnForm.h"
#include "account/UIRegForm.h"
#include "account/UIUserInfoForm.h"
#include "engine/ComponentRegistry.h"

namespace rp {

void RegisterAccountComponents(ComponentRegistry& registry, Services& services)
{
    UILogOnForm::Register(registry);
    UIPhoneLogOnForm::Register(registry);
    UIRegForm::Register(registry);
    UIForgetForm::Register(registry);
    UIUserInfoForm::Register(registry);
    UIHomeSettingForm::Register(registry);
    UIContactwayItem::Register(registry);
    UIGoodsItem::Register(registry);
    // The dialog's account steps come with the account screens.
    InstallAccountDialogSteps(services);
}

void AddAccountGallery()
{
    AddAccountGalleryEntries();
}

} // namespace rp
