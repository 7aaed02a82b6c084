#pragma once

#include "engine/MemberList.h"
#include "account/UISmsCodeForm.h"

namespace rp {

class ComponentRegistry;

// Registration with the mobile number, a nickname, the SMS code and the password twice.
class UIRegForm : public UISmsCodeForm {
public:
    RP_REFS((InputField, InputNick))

    static void Register(ComponentRegistry& registry);

protected:
    void SendSms(const std::string& mobile) override;
    void Confirm() override;
};

} // namespace rp
