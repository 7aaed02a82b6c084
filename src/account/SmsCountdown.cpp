/*
 * Locks the send-code button from the press until the code can be asked for again. A press goes
 * into a waiting state, the reply then either starts the timed count or gives the button back, and
 * the end of the count or an early stop restores label and button. The waiting flag and the timer
 * pointer together hold the state, and Sent has an effect only after Begin.
 */
#include "account/SmsCountdown.h"

#include "account/AccountTexts.h"
#include "engine/ui/Text.h"
#include "framework/GameEntry.h"
#include "framework/TimeAction.h"
#include "framework/TimeComponent.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

namespace {

Text* LabelOf(Button* button)
{
    return button ? MethodExtensionForScene::Find<Text>(button->GetNode(), "Label") : nullptr;
}

} // namespace

bool SmsCountdown::Running() const
{
    return mAction != nullptr || mWaiting;
}

void SmsCountdown::Begin(Button* button, std::function<void()> send)
{
    if (Running() || !GameEntry::Time) return;
    mButton = button;
    // Not clickable from this press on: one request at a time.
    if (mButton) mButton->SetInteractable(false);
    // Set before the request goes out: a reply that arrives inside the send call would otherwise
    // be ignored by Sent and leave the button locked.
    mWaiting = true;
    if (send) send();
}

void SmsCountdown::Sent(bool success)
{
    // A reply that comes after Stop finds nothing waiting and must not start a count.
    if (!mWaiting) return;
    mWaiting = false;
    if (!success || !GameEntry::Time) {
        Restore();
        return;
    }
    // Shows the first number at once instead of waiting for the timer: 60 ticks left reads "59秒",
    // and 2 left reads "1秒".
    ShowCount(kTicks);
    mAction = GameEntry::Time->CreateTimeAction();
    mAction->Init(
        0.f, 1.f, kTicks, nullptr, [this](int32_t left) { ShowCount(left); },
        [this] {
            mAction.reset();
            Restore();
        });
    mAction->Run();
}

void SmsCountdown::ShowCount(int32_t left)
{
    // The ticks left count the tick now showing; the button comes back on the last one.
    MethodExtensionForScene::SetText(LabelOf(mButton.Get()), std::to_string(left - 1) + "秒");
}

void SmsCountdown::Restore()
{
    MethodExtensionForScene::SetText(LabelOf(mButton.Get()), AccountTexts::SendCode);
    if (mButton) mButton->SetInteractable(true);
}

void SmsCountdown::Stop()
{
    // When idle, label and button are left alone, which also covers the call from the destructor.
    if (!mAction && !mWaiting) return;
    mWaiting = false;
    // The timer's callbacks hold a bare pointer to this object, so it is stopped and not merely
    // released.
    if (mAction) mAction->Stop();
    mAction.reset();
    Restore();
}

} // namespace rp
