#include "account/AccountDialogSteps.h"

#include "account/AccountSession.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/RaiseEvent.h"
#include "framework/UIEventId.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/protos/UserProtos.h"
#include "network/replies/ReplyRecords.h"
#include "session/AccountEntity.h"
#include "session/CacheData.h"
#include "session/CommonConst.h"
#include "session/DataComponent.h"
#include "ui/UIComponent.h"
#include "ui/WebReply.h"
#include "ui/forms/UIDialogForm.h"

namespace rp {

namespace {

void Tip(const char* text)
{
    if (GameEntry::UI) GameEntry::UI->OpenTipForm(text, 1.f);
}

void TipCode(int32_t code)
{
    if (GameEntry::UI) GameEntry::UI->OpenTipFormBySysCode(code, 1.f);
}

void CloseDialog(const Ref<UIDialogForm>& dialog)
{
    if (dialog && dialog->Owner()) dialog->Owner()->CloseUIForm(dialog.Get());
}

template<class Reply>
void Send(const WebProto& proto, const char* name, std::function<void(const Reply&)> onReply)
{
    if (!GameEntry::Http) {
        GameEntry::LogError("HttpComponent 不存在");
        return;
    }
    GameEntry::Http->SendProto(proto, [name, onReply = std::move(onReply)](HttpCallBackArgs& args) {
        OnWebReply<Reply>(args, name, onReply);
    });
}

void BindStep(UIDialogForm& form, const std::string& input)
{
    if (input.empty()) return Tip(CommonConst::BingTip);
    UserBindProto proto;
    proto.UserId = AccountSession::UserId();
    proto.Code = input;
    Ref<UIDialogForm> dialog(&form);
    Send<RetUserBindProto>(proto, "RetUserBindProto", [dialog, input](const RetUserBindProto& reply) {
        if (!reply.IsSuccess) return TipCode(reply.MsgCode);
        Tip(CommonConst::BingSuccess);
        if (AccountEntity* account = AccountSession::Account()) {
            account->IsBind = true;
            account->DeviceId = input;
        }
        RaiseCommonEvent(UIEventId::BindSuccess);
        CloseDialog(dialog);
    });
}

void ChangeNickStep(UIDialogForm& form, const std::string& input)
{
    if (input.empty()) return Tip(CommonConst::NickTip);
    UserUpdateinfoProto proto;
    proto.UserId = AccountSession::UserId();
    proto.NickName = input;
    Ref<UIDialogForm> dialog(&form);
    Send<RetUserUpdateinfoProto>(proto, "RetUserUpdateinfoProto", [dialog, input](const RetUserUpdateinfoProto& reply) {
        if (!reply.IsSuccess) return TipCode(reply.MsgCode);
        Tip(CommonConst::ChangeNickSuccess);
        if (AccountEntity* account = AccountSession::Account()) account->NickName = input;
        RaiseCommonEvent(UIEventId::UserSettingSuccess);
        CloseDialog(dialog);
    });
}

void LogOutStep(UIDialogForm&, const std::string& input)
{
    const bool apple = GameEntry::Data && GameEntry::Data->Cache() && GameEntry::Data->Cache()->AppleLogOn;
    AccountDeleteProto proto;
    proto.UserId = AccountSession::UserId();
    if (!apple) {
        if (input.empty()) return Tip(CommonConst::PwdTip);
        proto.Pwd = input;
    }
    Send<RetAccountDeleteProto>(proto, "RetAccountDeleteProto", [](const RetAccountDeleteProto& reply) {
        if (!reply.IsSuccess) return TipCode(reply.MsgCode);
        // The account is gone: its stored keys, the session and every screen of it go too.
        AccountSession::LogOut();
    });
}

} // namespace

void InstallAccountDialogSteps(Services& services)
{
    services.DialogSteps.Bind = BindStep;
    services.DialogSteps.ChangeNick = ChangeNickStep;
    services.DialogSteps.LogOut = LogOutStep;
}

} // namespace rp
