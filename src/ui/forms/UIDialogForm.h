#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/BaseParams.h"
#include "ui/DialogFormType.h"
#include "ui/UIFormBase.h"

#include <functional>
#include <string>

namespace rp {

// A message with confirm (and cancel), or the one-field input box of an account action.
class UIDialogForm : public UIFormBase {
public:
    RP_REFS((Text, TxtTitle), (Text, TxtContent), (Text, TxtTip), (InputField, InputContent), (Button, BtnConfitm),
            (Button, BtnCancel))

    // The parameters of the current opening (a copy: the record goes back to its pool).
    BaseParams baseParams;

    // The account steps behind confirm for Bind, LogOut and ChangeNick are the context's
    // DialogSteps, which the account feature fills.
    using AccountStep = Services::AccountStep;

    DialogFormType Type() const { return mType; }
    std::string InputText() const { return InputContent ? InputContent->GetText() : std::string(); }

    void OnOpen(BaseParams* userData) override;
    void OnClose() override;

private:
    void OnConfirm();
    void OnCancel();
    void OnAccountConfirm();
    void Show(Ref<Text>& text, bool shown);

    DialogFormType mType = DialogFormType::Normal;
};

} // namespace rp
