/*
 * Runs one dialog form in two shapes: a message with confirm and optional cancel, or an input box
 * for an account action. OnOpen copies the parameters, picks the shape from IntParam1 and attaches
 * the button handlers; OnClose detaches them and empties the input. Since a closed form can be
 * reused, each shape sets both what it shows and what it hides, and does not rely on the state the
 * last opening left.
 */
#include "ui/forms/UIDialogForm.h"

#include "framework/GameEntry.h"
#include "session/CommonConst.h"
#include "ui/UIComponent.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

namespace {

// Tolerates an unset reference or a component without a node, so callers need not check.
void ShowNode(Component* c, bool shown)
{
    if (c && c->GetNode()) c->GetNode()->SetActive(shown);
}

// The placeholder is a general reference, so the hint is written only when it really is a Text.
void SetPlaceholder(InputField* input, const char* hint)
{
    if (!input) return;
    if (auto* text = dynamic_cast<Text*>(input->Placeholder.Get())) text->SetText(hint);
}

} // namespace

void UIDialogForm::Show(Ref<Text>& text, bool shown)
{
    ShowNode(text.Get(), shown);
}

void UIDialogForm::OnOpen(BaseParams* userData)
{
    // The copy must outlive this call, since the button handlers read its callbacks much later.
    baseParams = userData ? *userData : BaseParams();
    mType = static_cast<DialogFormType>(baseParams.IntParam1);
    Button* confirm = BtnConfitm.Get();
    Button* cancel = BtnCancel.Get();

    switch (mType) {
        case DialogFormType::Normal:
        case DialogFormType::Confirm:
            // The two message types differ just in this: Confirm shows cancel, Normal hides it.
            ShowNode(cancel, mType == DialogFormType::Confirm);
            Show(TxtContent, true);
            Show(TxtTip, false);
            ShowNode(InputContent.Get(), false);
            MethodExtensionForScene::SetText(TxtTitle.Get(), CommonConst::Dialog);
            if (confirm) confirm->OnClick.Add(Handler<void()>(this, &UIDialogForm::OnConfirm));
            if (cancel) cancel->OnClick.Add(Handler<void()>(this, &UIDialogForm::OnCancel));
            break;
        case DialogFormType::Bind:
        case DialogFormType::LogOut:
        case DialogFormType::ChangeNick: {
            const bool logOut = mType == DialogFormType::LogOut;
            // Without a cancel a pupil who has no pad code, or opened the deletion by mistake, could
            // leave only by going through with it.
            ShowNode(cancel, true);
            if (cancel) cancel->OnClick.Add(Handler<void()>(this, &UIDialogForm::OnCancel));
            Show(TxtContent, false);
            Show(TxtTip, logOut);
            if (logOut) MethodExtensionForScene::SetText(TxtTip.Get(), CommonConst::LogOutTip);
            ShowNode(InputContent.Get(), true);
            const char* title = mType == DialogFormType::Bind ? CommonConst::Bind
                                : logOut                      ? CommonConst::LogOut
                                                              : CommonConst::ChangeNick;
            const char* hint = mType == DialogFormType::Bind ? CommonConst::BingTip
                               : logOut                      ? CommonConst::PwdTip
                                                             : CommonConst::NickTip;
            MethodExtensionForScene::SetText(TxtTitle.Get(), title);
            SetPlaceholder(InputContent.Get(), hint);
            // The deletion asks for the password: it draws as bullets like every password field.
            if (InputField* input = InputContent.Get())
                input->ContentType = logOut ? InputField::ContentKind::Password : InputField::ContentKind::Standard;
            // Account types get a different confirm handler, which passes on the typed text and
            // does not run ActionParam1.
            if (confirm) confirm->OnClick.Add(Handler<void()>(this, &UIDialogForm::OnAccountConfirm));
            break;
        }
        default:
            break;
    }

    // Runs after the switch so that a caller's title replaces the type's default; a missing or
    // empty one keeps the default.
    if (baseParams.StringParam2 && !baseParams.StringParam2->empty())
        MethodExtensionForScene::SetText(TxtTitle.Get(), *baseParams.StringParam2);
    MethodExtensionForScene::SetText(TxtContent.Get(), baseParams.StringParam1.value_or(std::string()));
}

void UIDialogForm::OnConfirm()
{
    // A local copy, because the callback may open this dialog again and OnOpen would then
    // overwrite baseParams. With an owner the callback runs once the form has closed; without one
    // it runs at once and nothing is closed.
    BaseAction<> callback = baseParams.ActionParam1;
    if (Owner())
        Owner()->CloseUIForm(this, callback);
    else if (callback)
        callback();
}

void UIDialogForm::OnCancel()
{
    BaseAction<> callback = baseParams.ActionParam2;
    if (Owner())
        Owner()->CloseUIForm(this, callback);
    else if (callback)
        callback();
}

// Hands the dialog and the typed text to the step for the current type. The dialog is not closed
// here, so the step can keep it open, for example after a rejected input, and must close it itself
// when done.
void UIDialogForm::OnAccountConfirm()
{
    // Taken as a copy, so the text survives if the step closes the dialog and OnClose clears the
    // field.
    const std::string input = InputText();
    const Services::AccountSteps& steps = Svc().DialogSteps;
    const AccountStep& step = mType == DialogFormType::Bind     ? steps.Bind
                              : mType == DialogFormType::LogOut ? steps.LogOut
                                                                : steps.ChangeNick;
    if (step)
        step(*this, input);
    else
        GameEntry::LogError("dialog step " + std::to_string(static_cast<int32_t>(mType)) + " 不存在");
}

void UIDialogForm::OnClose()
{
    // Keeps a typed password or nickname from showing up at the next opening, without raising a
    // change notification.
    if (InputContent) InputContent->SetTextWithoutNotify(std::string());
    // OnOpen adds handlers each time; left in place, a second opening would run confirm twice for
    // one click.
    if (BtnConfitm) BtnConfitm->OnClick.RemoveAll();
    if (BtnCancel) BtnCancel->OnClick.RemoveAll();
}

} // namespace rp
