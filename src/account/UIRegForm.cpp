#include "account/UIRegForm.h"

#include "account/AccountChecks.h"
#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "session/AccountStore.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/SysData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/WebReply.h"

namespace rp {

namespace {
std::string TextOf(const Ref<InputField>& input) { return input ? input->GetText() : std::string(); }

void Clear(Ref<InputField>& input)
{
    if (input)
        input->SetTextWithoutNotify(std::string());
}
} // namespace

void UIRegForm::OnClose()
{
    action.Stop();
    Clear(InputPwd);
    Clear(InputVerify);
}

void UIRegForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnSend")
        SendCode();
    else if (go->Name == "BtnConfirm")
        Confirm();
}

void UIRegForm::SendCode()
{
    const std::string mobile = TextOf(InputPhone);
    if (!MobileLongEnough(mobile)) {
        if (Owner())
            Owner()->OpenTipForm(AccountTexts::MobileTip);
        return;
    }
    action.Start(BtnSend.Get(), [mobile] {
        if (!GameEntry::Http)
            return;
        SmsSendProto proto;
        proto.Mobile = mobile;
        GameEntry::Http->SendProto(proto, [](HttpCallBackArgs& args) {
            OnWebReply<RetSmsProto>(args, "RetSmsProto", [](const RetSmsProto& reply) {
                if (!reply.IsSuccess && GameEntry::UI)
                    GameEntry::UI->OpenTipFormBySysCode(reply.MsgCode);
            });
        });
    });
}

void UIRegForm::Confirm()
{
    const std::string mobile = TextOf(InputPhone);
    const std::string nick = TextOf(InputNick);
    const std::string code = TextOf(InputCode);
    const std::string pwd = TextOf(InputPwd);
    if (auto tip = CheckRegistration(mobile, nick, code, pwd, TextOf(InputVerify))) {
        if (Owner())
            Owner()->OpenTipForm(*tip);
        return;
    }
    if (!GameEntry::Http || !GameEntry::Data)
        return;
    AccountRegProto proto;
    proto.ChannelId = GameEntry::Data->Sys() ? GameEntry::Data->Sys()->CurrChannelConfig().ChannelId : 0;
    proto.Mobile = mobile;
    proto.Pwd = pwd;
    proto.NickName = nick;
    proto.SmsCode = code;
    GameEntry::Http->SendProto(proto, [mobile, pwd](HttpCallBackArgs& args) {
        OnWebReply<RetAccoutRegProto>(args, "RetAccoutRegProto", [&](const RetAccoutRegProto& reply) {
            if (!reply.IsSuccess) {
                if (GameEntry::UI)
                    GameEntry::UI->OpenTipFormBySysCode(reply.MsgCode);
                return;
            }
            const std::string kept = reply.Mobile && !reply.Mobile->empty() ? *reply.Mobile : mobile;
            if (!AccountStore::SaveMobileLogOn(kept, pwd))
                GameEntry::LogError("登录信息未能保存，下次启动需要重新登录");
            if (GameEntry::Data && GameEntry::Data->Cache())
                GameEntry::Data->Cache()->AppleLogOn = false;
            AccountSession::ApplyRegistration(reply);
            AccountSession::TipThen(AccountTexts::RegSuccess, [] { AccountSession::EnterWorldMap(); });
        });
    });
}

void UIRegForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIRegForm>("UIRegForm", UIFormFields<UIRegForm>()
        .Ref("InputPhone", &UIRegForm::InputPhone)
        .Ref("InputNick", &UIRegForm::InputNick)
        .Ref("InputCode", &UIRegForm::InputCode)
        .Ref("InputPwd", &UIRegForm::InputPwd)
        .Ref("InputVerify", &UIRegForm::InputVerify)
        .Ref("BtnSend", &UIRegForm::BtnSend));
}

} // namespace rp
