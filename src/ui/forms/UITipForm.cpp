/*
 * Shows a message, sizes the toast around it and closes the form after the given time. OnOpen
 * starts one of two countdowns, a TimeAction when the time component exists or else a routine, and
 * both end in TimeUp, which asks the owner to close the form. The callback belongs to OnClose, so
 * it also runs when the form is closed before its time.
 */
#include "ui/forms/UITipForm.h"

#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/render/TextEngine.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "framework/TimeAction.h"
#include "framework/TimeComponent.h"
#include "ui/UIComponent.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <algorithm>

namespace rp {

void UITipForm::OnOpen(BaseParams* userData)
{
    // A form opened again while a countdown is still running would otherwise be closed by the old
    // one.
    StopTimer();
    const std::string text = userData && userData->StringParam1 ? *userData->StringParam1 : std::string();
    const float alive = userData ? userData->FloatParam1 : 0.f;
    onComplete = userData ? userData->ActionParam1 : nullptr;
    MethodExtensionForScene::SetText(txtContent.Get(), text);
    FitToast();
    if (GameEntry::Time) {
        mTimer = GameEntry::Time->CreateTimeAction();
        Ref<UITipForm> self(this);
        // The timer holds a Ref that is tested before use, not a bare pointer to the form.
        mTimer->Init(alive, 0, 0, nullptr, nullptr, [self] {
            if (self) self->TimeUp();
        });
        mTimer->Run();
    } else {
        mWait = StartRoutine(Wait(alive));
    }
}

// A longer message wraps onto more lines and the toast grows around them, about its centre,
// instead of cutting the message off.
void UITipForm::FitToast()
{
    Text* text = txtContent.Get();
    Node* toast = text ? text->GetNode()->GetParent() : nullptr;
    if (!toast) return;
    RectTransform& box = toast->Rect();
    const RectTransform& own = text->GetNode()->Rect();
    // The template height is kept once, before it is first overwritten, so that a short message
    // after a long one shrinks the toast again.
    if (mBaseHeight <= 0) mBaseHeight = box.sizeDelta.y;
    // The text's sizeDelta is counted relative to the toast: a box 600 wide and a text of -40
    // leave 560 to wrap in.
    const TextLayoutResult& layout = text->LayoutFor(box.sizeDelta.x + own.sizeDelta.x, 1.f);
    constexpr float kMargin = 32; // room above and below the lines, as a one-line toast has
    const float lines = layout.LineHeight * static_cast<float>(layout.Lines.size());
    // With a line height of 40, a text sizeDelta of -20 and a base of 100, three lines need 120 +
    // 20 + 32 = 172, while one line needs 92 and stays at 100.
    box.sizeDelta.y = std::max(mBaseHeight, lines - own.sizeDelta.y + kMargin);
}

Routine UITipForm::Wait(float seconds)
{
    co_await Seconds{seconds};
    TimeUp();
}

void UITipForm::TimeUp()
{
    mTimer.reset();
    if (Owner()) Owner()->CloseUIForm(this);
}

void UITipForm::StopTimer()
{
    if (mTimer) {
        mTimer->Stop();
        mTimer.reset();
    }
    if (mWait) StopRoutine(mWait);
    mWait = {};
}

void UITipForm::OnClose()
{
    StopTimer();
    // Moved out and cleared before the call, so that it runs once and a callback that opens this
    // form again does not lose its new onComplete.
    BaseAction<> callback = std::move(onComplete);
    onComplete = nullptr;
    if (callback) callback();
}

void UITipForm::OnBeforeDestroy()
{
    StopTimer();
}

} // namespace rp
