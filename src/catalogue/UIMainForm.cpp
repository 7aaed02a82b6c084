/*
 * Fills the home screen from the session and opens the form that belongs to a pressed button's
 * name. OnInit adds two event listeners that stay until OnBeforeDestroy: a settings event redraws
 * the user's data and a MIDI count event redraws the badge. Each opening also catches up with a
 * changed account, the badge, the MIDI delay and the version. The delay is fetched from the server
 * and goes into the session cache, not onto the screen.
 */
#include "catalogue/UIMainForm.h"

#include "device/UsbComponent.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/UIEventId.h"
#include "network/HttpComponent.h"
#include "network/cache/LoadSpriteExt.h"
#include "network/protos/CourseProtos.h"
#include "network/replies/ReplyRecords.h"
#include "platform/Platform.h"
#include "session/CacheData.h"
#include "session/CommonConst.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/SysData.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"
#include "ui/WebReply.h"
#include "ui/forms/UILaunchForm.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <map>

namespace rp {

namespace {

// A missing or empty address loads nothing, and the image keeps what it shows.
void ShowPicture(Ref<Image> image, const std::optional<std::string>& url)
{
    if (image && url && !url->empty()) LoadSprite(image, *url, StretchType::None);
}

} // namespace

// The name must match exactly. The map is built on the first call, and -1 lets OnBtnClick ignore
// buttons that open no form.
int32_t UIMainForm::FormOf(const std::string& button)
{
    static const std::map<std::string, int32_t> forms = {
        {"BtnRanking", UIFormId::UIRanking},
        {"BtnRecord", UIFormId::UIRecord},
        {"BtnVideo", UIFormId::UIVideo},
        {"BtnWork", UIFormId::UIWork},
        {"BtnMetronome", UIFormId::UIMetronome},
        {"BtnUser", UIFormId::UIUserInfo},
        {"BtnStore", UIFormId::UIStore},
        {"BtnCourse", UIFormId::UICourseSelect},
        {"BtnDelaySetting", UIFormId::UISignalConditioning},
        {"BtnBluetooth", UIFormId::UIBluetooth},
        {"BtnKit", UIFormId::UIDrumKit},
        {"BtnHomeSetting", UIFormId::UIHomeSetting},
    };
    auto it = forms.find(button);
    return it == forms.end() ? -1 : it->second;
}

void UIMainForm::OnInit(BaseParams*)
{
    // mListening is set only after both listeners are added, and OnBeforeDestroy removes them only
    // if it is set.
    if (Svc().Event && Svc().Event->CommonEvent && !mListening) {
        Svc().Event->CommonEvent->AddEventListener(UIEventId::UserSettingSuccess, this, &UIMainForm::OnUserSetting);
        Svc().Event->CommonEvent->AddEventListener(GameEventId::GameMidiConnectCount, this, &UIMainForm::OnMidiCount);
        mListening = true;
    }
    RefreshUser();
}

void UIMainForm::OnOpen(BaseParams*)
{
    // Pictures are loaded again only for another account: with 12 shown, opening as 12 keeps them
    // and opening as 15 reloads. The shown id starts at -1, so even account 0 counts as new.
    if (rp::UserData* user = CurrentUser(); user && user->AccountId != mShownUserId) RefreshUser();
    RefreshBadge();
    FetchDelay();
    CheckVersion();
}

void UIMainForm::RefreshUser()
{
    rp::UserData* user = CurrentUser();
    // Leaves mShownUserId alone, so a user who appears later still differs from it at the next
    // opening.
    if (!user) return;
    mShownUserId = user->AccountId;
    const AccountEntity& account = user->AccountEntity;
    MethodExtensionForScene::SetText(TxtId.Get(), "ID:" + account.OpenId.value_or(""));
    MethodExtensionForScene::SetText(TxtNick.Get(), account.NickName);
    ShowPicture(ImgHead, account.ImgHead);
    ShowPicture(ImgBg, account.ImgBg);
    ShowPicture(ImgPet, account.ImgPet);
}

void UIMainForm::RefreshBadge()
{
    // Without the USB component the count is 0 and the badge is hidden; its old number then stays
    // in the text unseen.
    const int32_t count = Svc().Usb ? Svc().Usb->count : 0;
    MethodExtensionForScene::SetActive(ImgCorner.Get(), count != 0);
    if (count != 0) MethodExtensionForScene::SetText(TxtNumber.Get(), count);
}

void UIMainForm::FetchDelay()
{
    rp::UserData* user = CurrentUser();
    // Nobody signed in (the gallery's sample): there is no delay to fetch.
    if (!Svc().Http || !user || user->AccountId == 0) return;
    MidiSettingGetProto proto;
    proto.UserId = user->AccountId;
    SendForReply<RetMidiSettingGetProto>(proto, this, [](UIMainForm& form, const RetMidiSettingGetProto& reply) {
        Services& svc = form.Svc();
        // The services are checked again because the reply comes later than the request.
        if (svc.Data && svc.Data->Cache()) svc.Data->Cache()->MidiDelay = reply.DelayValue;
    });
}

void UIMainForm::CheckVersion()
{
    if (!Svc().Data || !Svc().Data->Sys() || !Owner()) return;
    const ChannelConfigEntity& config = Svc().Data->Sys()->CurrChannelConfig();
    // Asks only if the running build is older: 11 against 12 asks, 12 against 12 does not. As
    // OnOpen calls this, the question returns at each opening until the build catches up.
    if (Svc().Data->InnerVersion >= config.InnerVersion) return;
    // Copied into the dialog's callback, which therefore needs neither this form nor the
    // configuration when the pupil confirms.
    const std::string store = config.StoreAddress.value_or("");
    Owner()->OpenDialogForm(DialogFormType::Confirm, kUpdateAsk, CommonConst::Dialog, [store] {
        if (ISystem* system = Platform::Get().System.get()) system->OpenUrl(store);
    });
}

void UIMainForm::OnUserSetting(const EventUserData&)
{
    RefreshUser();
}

void UIMainForm::OnMidiCount(const EventUserData&)
{
    RefreshBadge();
}

void UIMainForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    UIComponent* ui = Owner();
    if (!ui) return;
    // Handled ahead of the map because it asks a question instead of opening a form.
    if (go->Name == "BtnQuit") {
        ui->OpenDialogForm(DialogFormType::Confirm, kQuitAsk, CommonConst::Dialog, [] {
            // QuitApplication is a replaceable hook; if none is set, confirming does nothing.
            if (UILaunchForm::QuitApplication) UILaunchForm::QuitApplication();
        });
        return;
    }
    const int32_t form = FormOf(go->Name);
    if (form < 0) return;
    if (form == UIFormId::UIMetronome) {
        // The metronome form reads its mode when it opens; the record stays this form's.
        mMetronomeParams.Reset();
        // Set after Reset, which would clear it. The other forms in the map are opened without a
        // record.
        mMetronomeParams.IntParam1 = 1;
        ui->OpenUIForm(form, &mMetronomeParams);
        return;
    }
    ui->OpenUIForm(form);
}

void UIMainForm::OnBeforeDestroy()
{
    if (mListening && Svc().Event && Svc().Event->CommonEvent) {
        Svc().Event->CommonEvent->RemoveEventListenr(UIEventId::UserSettingSuccess, this, &UIMainForm::OnUserSetting);
        Svc().Event->CommonEvent->RemoveEventListenr(GameEventId::GameMidiConnectCount, this, &UIMainForm::OnMidiCount);
    }
    mListening = false;
    TxtNick = {};
    TxtId = {};
    ImgHead = {};
    ImgBg = {};
    ImgPet = {};
    ImgCorner = {};
    TxtNumber = {};
    BtnQuit = {};
}

void UIMainForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIMainForm>("UIMainForm", UIFormFields<UIMainForm>());
}

void UIMainForm::AddGallery()
{
    // A sample pupil who is not signed in, so nothing is asked of the web API.
    UIGallery::Add({"UIMainForm", UIFormId::UIMain, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIMain); },
                    [](UIComponent& ui) {
                        Services& svc = ui.Svc();
                        if (!svc.Data || !svc.Data->User()) return;
                        AccountEntity& account = svc.Data->User()->AccountEntity;
                        account.NickName = "小鼓手";
                        account.OpenId = "100001";
                        // The account id is not changed here, so OnOpen would see no new account.
                        // The event makes the open form redraw the name and id.
                        if (svc.Event && svc.Event->CommonEvent)
                            svc.Event->CommonEvent->Dispatch(UIEventId::UserSettingSuccess);
                    }});
}

} // namespace rp
