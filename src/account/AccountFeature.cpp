/*
 * Hooks the account screens into the program in one call: six forms and two list items go to the
 * component registry, then the dialog steps are installed on the given services. Gallery samples
 * are added by a separate call, which needs neither argument.
 */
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
    registry.RegisterEach<UILogOnForm, UIPhoneLogOnForm, UIRegForm, UIForgetForm, UIUserInfoForm, UIHomeSettingForm,
                          UIContactwayItem, UIGoodsItem>();
    // The dialog's account steps come with the account screens.
    InstallAccountDialogSteps(services);
}

void AddAccountGallery()
{
    AddAccountGalleryEntries();
}

} // namespace rp
