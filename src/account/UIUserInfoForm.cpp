/*
 * Shows the signed-in account's picture and nickname and draws them again on UserSettingSuccess.
 * OnInit draws, subscribes and then asks for the contact rows, which ShowContacts builds from a
 * loaded template. A new picture goes from the file picker through UploadHead to OnHeadReply,
 * which updates the session's AccountEntity and then dispatches the event. That entity is the
 * shared state: RefreshUser reads from it and not from a reply.
 */
#include "account/UIUserInfoForm.h"

#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "account/UIContactwayItem.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "network/cache/LoadSpriteExt.h"
#include "network/helpers/GameGallery.h"
#include "network/protos/UserProtos.h"
#include "session/AccountEntity.h"
#include "session/CommonConst.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/WebReply.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "util/StringUtil.h"

#include <filesystem>

namespace rp {

void UIUserInfoForm::OnInit(BaseParams*)
{
    RefreshUser();
    // `mListening` keeps a repeated OnInit from subscribing twice, and stays false when there was
    // no event component to subscribe to.
    if (Svc().Event && Svc().Event->CommonEvent && !mListening) {
        Svc().Event->CommonEvent->AddEventListener(UIEventId::UserSettingSuccess, this, &UIUserInfoForm::OnUserSetting);
        mListening = true;
    }
    // Nobody signed in (the gallery's sample): there is nothing to ask for.
    if (AccountSession::UserId() == 0) return;
    MessageContactwayProto proto;
    proto.UserId = AccountSession::UserId();
    SendForReply<RetMessageContactwayProto>(proto, this, &UIUserInfoForm::ShowContacts);
}

void UIUserInfoForm::RefreshUser()
{
    const AccountEntity* account = AccountSession::Account();
    if (!account) return;
    MethodExtensionForScene::SetText(TxtNick.Get(), account->NickName);
    // An account without a picture leaves the image as it is, while the nickname is set in any
    // case.
    if (ImgHead && account->ImgHead && !account->ImgHead->empty())
        LoadSprite(ImgHead, *account->ImgHead, StretchType::None);
}

void UIUserInfoForm::OnUserSetting(const EventUserData&)
{
    RefreshUser();
}

void UIUserInfoForm::ShowContacts(const RetMessageContactwayProto& reply)
{
    // This comes before RemoveAllChild, so a reply with a count of 0 or without a list does not
    // clear rows already shown.
    if (reply.Count <= 0 || !reply.ContactwayItemList) return;
    RemoveAllChild(Container.Get());
    // The template may arrive after the form is gone. The callback therefore tests a Ref instead
    // of using a bare `this`, and takes its own copy of the list because `reply` is only a
    // reference.
    Ref<UIUserInfoForm> self(this);
    LoadItem(kContactItem, [self, list = *reply.ContactwayItemList](std::shared_ptr<Template> tmpl) {
        if (!self) return;
        if (!tmpl) {
            GameEntry::LogError("item UIContactwayItem 不存在");
            return;
        }
        for (const auto& contact : list) {
            Node* node = self->CreateItem(*tmpl, self->Container.Get());
            // An entry whose node or row component is missing is passed over; the remaining
            // contacts still get their rows.
            if (auto* row = node ? node->GetComponent<UIContactwayItem>() : nullptr) row->Init(contact);
        }
    });
}

void UIUserInfoForm::UploadHead(const std::string& path)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The error is tested first because file_size returns the largest uintmax_t when it fails,
    // which is no real size. An empty file is refused too. The limit itself is allowed: 2 * 1024 *
    // 1024 = 2097152 bytes pass, 2097153 do not.
    if (ec || size == 0 || size > kMaxHeadBytes) {
        GameEntry::LogError("head picture " + path +
                            " refused: " + (ec ? ec.message() : std::to_string(size) + " bytes"));
        if (Owner()) Owner()->OpenTipFormBySysCode(kPictureInvalidCode);
        return;
    }
    // The file goes as it is: no scaling, no recompression.
    const std::string base64 = StringUtil::Texture2D2Base64String(path);
    // Empty text means there is no picture to send, so no request goes out and the current one
    // stays.
    if (base64.empty()) return;
    UserUpdateinfoProto proto;
    proto.UserId = AccountSession::UserId();
    proto.ImgHead = base64;
    SendForReply<RetUserUpdateinfoProto>(proto, this, &UIUserInfoForm::OnHeadReply);
}

void UIUserInfoForm::OnHeadReply(const RetUserUpdateinfoProto& reply)
{
    if (!reply.IsSuccess) {
        if (Owner()) Owner()->OpenTipFormBySysCode(reply.MsgCode);
        return;
    }
    // The account is updated before the dispatch below, because listeners such as RefreshUser read
    // the picture from it and would otherwise draw the old one.
    if (AccountEntity* account = AccountSession::Account()) account->ImgHead = reply.ImgHead;
    if (ImgHead && reply.ImgHead && !reply.ImgHead->empty()) LoadSprite(ImgHead, *reply.ImgHead, StretchType::None);
    if (Svc().Event && Svc().Event->CommonEvent) Svc().Event->CommonEvent->Dispatch(UIEventId::UserSettingSuccess);
}

void UIUserInfoForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    UIComponent* ui = Owner();
    const std::string& name = go->Name;
    if (name == "BtnChangeHead") {
        if (GameGallery* gallery = GameGallery::Instance()) {
            // The picker may answer after the form has been destroyed; the Ref turns that late
            // answer into nothing.
            Ref<UIUserInfoForm> self(this);
            const bool asked = gallery->GetImageFile([self](std::string path) {
                if (self) self->UploadHead(path);
            });
            // A picker that could not be started gives the user the same tip as a missing gallery;
            // only the latter is logged.
            if (!asked && ui) ui->OpenTipForm("这台电脑上没有可用的文件选择器，暂时无法更换头像", 2.f);
        } else {
            GameEntry::LogError("GameGallery 不存在");
            if (ui) ui->OpenTipForm("这台电脑上没有可用的文件选择器，暂时无法更换头像", 2.f);
        }
    } else if (name == "BtnChangeNick") {
        if (ui) ui->OpenDialogForm(DialogFormType::ChangeNick, "");
    } else if (name == "BtnDelete") {
        if (ui) ui->OpenDialogForm(DialogFormType::LogOut, "");
    } else if (name == "BtnLogOut") {
        // Log-out is handed to the dialog as its callback instead of running here. It captures
        // nothing, so it does not depend on this form still being there.
        if (ui)
            ui->OpenDialogForm(DialogFormType::Confirm, AccountTexts::LogOutAsk, CommonConst::Dialog,
                               [] { AccountSession::LogOut(); });
    } else if (name == "BtnAgreement") {
        AccountSession::OpenWebPage("/api_v2/app/agreement");
    } else if (name == "BtnPrivacy") {
        AccountSession::OpenWebPage("/api_v2/app/privacy");
    }
}

void UIUserInfoForm::OnBeforeDestroy()
{
    // The id, object and method must match those given in OnInit for the listener to be found.
    // Leaving it registered would let a later event call into a destroyed form.
    if (mListening && Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->RemoveEventListenr(UIEventId::UserSettingSuccess, this,
                                                     &UIUserInfoForm::OnUserSetting);
    mListening = false;
    ImgHead = {};
    TxtNick = {};
    Container = {};
}

void UIUserInfoForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIUserInfoForm>("UIUserInfoForm", UIFormFields<UIUserInfoForm>());
}

} // namespace rp
