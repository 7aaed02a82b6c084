#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "ui/UIFormBase.h"

namespace rp {

class ComponentRegistry;

// Log-on with the mobile number and the password; the way to the password reset.
class UIPhoneLogOnForm : public UIFormBase {
public:
    RP_REFS((InputField, InputPhone), (InputField, InputPwd))

    static void Register(ComponentRegistry& registry);

    void OnClose() override;
    void OnBtnClick(Node* go) override;
};

} // namespace rp
