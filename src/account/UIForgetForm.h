#pragma once

#include "account/SmsCountdown.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/UIFormBase.h"

namespace rp {

class ComponentRegistry;

// A new password for the mobile number, confirmed with the SMS code.
class UIForgetForm : public UIFormBase {
public:
    Ref<InputField> InputPhone;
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
