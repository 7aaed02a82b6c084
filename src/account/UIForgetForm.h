#pragma once

#include "account/UISmsCodeForm.h"

namespace rp {

class ComponentRegistry;
struct RetAccountResetProto;

// A new password for the mobile number, confirmed with the SMS code.
class UIForgetForm : public UISmsCodeForm {
public:
    static void Register(ComponentRegistry& registry);

protected:
    void SendSms(const std::string& mobile) override;
    void Confirm() override;

private:
    void OnReset(const RetAccountResetProto& reply);
};

} // namespace rp
