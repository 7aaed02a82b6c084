/*
 * Builds the gallery entries for six account screens, two of the log-on form. An entry pairs an
 * opener with an optional second step that looks the open form up again and puts it into the state
 * to be shown. The profile and home entries first write a sample account into the shared user
 * data, then hand the form a made-up reply through the same kind of method a real reply would use.
 */
#include "account/AccountGallery.h"

#include "account/UIHomeSettingForm.h"
#include "account/UILogOnForm.h"
#include "account/UIUserInfoForm.h"
#include "framework/GameEntry.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"

namespace rp {

namespace {

void Open(UIComponent& ui, int32_t id)
{
    ui.OpenUIForm(id);
}

// A sample pupil who is not signed in, so nothing is asked of the web API.
void SamplePupil()
{
    // Without session data the sample is skipped and the form still opens. The account id is not
    // touched, and that id is what the forms' requests depend on: the home settings form sends
    // none while it is 0.
    if (!GameEntry::Data || !GameEntry::Data->User()) return;
    AccountEntity& account = GameEntry::Data->User()->AccountEntity;
    account.NickName = "小鼓手";
    account.OpenId = "100001";
}

template<class F>
F* OpenForm(UIComponent& ui, int32_t id)
{
    // Null when the form is not open or is of another class, so callers test the result before
    // touching it.
    return dynamic_cast<F*>(ui.Manager().GetOpenForm(id));
}

} // namespace

void AddAccountGalleryEntries()
{
    // These four need no sample contents, hence the null second step. The init-capture copies the
    // id into the closure, which outlives the loop; a structured binding cannot be captured by
    // plain name in C++17.
    for (auto [name, id] :
         {std::pair{"UILogOnForm", UIFormId::UILogOn}, std::pair{"UIPhoneLogOnForm", UIFormId::UIPhoneLogOn},
          std::pair{"UIRegForm", UIFormId::UIReg}, std::pair{"UIForgetForm", UIFormId::UIForget}})
        UIGallery::Add({name, id, [id = id](UIComponent& ui) { Open(ui, id); }, nullptr});

    // The ways in once the agreement was accepted.
    UIGallery::Add({"UILogOnForm-choices", UIFormId::UILogOn, [](UIComponent& ui) { Open(ui, UIFormId::UILogOn); },
                    [](UIComponent& ui) {
                        // The log-on form may show its agreement panel when it opens; hiding it
                        // here uncovers the buttons without recording an acceptance.
                        if (auto* form = OpenForm<UILogOnForm>(ui, UIFormId::UILogOn); form && form->GoDeal)
                            form->GoDeal->SetActive(false);
                    }});
    UIGallery::Add({"UIUserInfoForm", UIFormId::UIUserInfo,
                    [](UIComponent& ui) {
                        SamplePupil();
                        Open(ui, UIFormId::UIUserInfo);
                    },
                    [](UIComponent& ui) {
                        auto* form = OpenForm<UIUserInfoForm>(ui, UIFormId::UIUserInfo);
                        if (!form) return;
                        RetMessageContactwayProto contacts;
                        contacts.Count = 3;
                        contacts.ContactwayItemList = std::vector<RetMessageContactwayProto::Contactway>{
                            {1, "400-800-1234"}, {2, "rhythmpad"}, {3, "hello@rhythmpad.example"}};
                        form->ShowContacts(contacts);
                    }});
    UIGallery::Add({"UIHomeSettingForm", UIFormId::UIHomeSetting,
                    [](UIComponent& ui) {
                        // The sample has to be in place before the form opens, since opening reads
                        // the account for the preview.
                        SamplePupil();
                        Open(ui, UIFormId::UIHomeSetting);
                    },
                    [](UIComponent& ui) {
                        auto* form = OpenForm<UIHomeSettingForm>(ui, UIFormId::UIHomeSetting);
                        if (!form) return;
                        RetUserPackageProto package;
                        std::vector<RetUserPackageProto::GoodsItem> goods;
                        // Makes eight goods: backgrounds 1 to 4 and pets 11 to 14, with background
                        // 4 and pet 13 not owned. The form lists owned goods first, so the pets
                        // appear as 11, 12, 14, 13 and the locked one moves to the end.
                        for (int i = 1; i <= 4; ++i) {
                            goods.push_back({i, 2, "背景", "", std::nullopt, std::nullopt, i != 4});
                            goods.push_back({10 + i, 1, "宠物", "", std::nullopt, std::nullopt, i != 3});
                        }
                        package.GoodsCount = static_cast<int32_t>(goods.size());
                        package.GoodsList = goods;
                        form->ShowPackage(package);
                    }});
}

} // namespace rp
