#pragma once

#include "account/SmsCountdown.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/UIFormBase.h"

namespace rp {

class ComponentRegistry;

// Registration with the mobile number, a nickname, the SMS code and the password twice.
class UIRegForm : public UIFormBase {
public:
    Ref<InputField> InputPhone;
    Ref<InputField> InputNick;
    Ref<InputField> InputCode;
    Ref<InputField> InputPwd;
    Ref<InputField> InputVerify;
    Ref<Button> BtnSend;
    SmsCountdown action;

    static void Register(ComponentRegistry& registry);

    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override { action.Stop(); }

private:
    void SendCode();
    void Confirm();
};

} // namespace rp
