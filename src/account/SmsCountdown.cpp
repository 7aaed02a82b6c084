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
    return mAction != nullptr;
}

void SmsCountdown::Start(Button* button, std::function<void()> send)
{
    if (Running() || !GameEntry::Time) return;
    mButton = button;
    // Not clickable from this press on, and the code is asked for at once.
    if (mButton) mButton->SetInteractable(false);
    ShowCount(kTicks);
    mAction = GameEntry::Time->CreateTimeAction();
    mAction->Init(
        0.f, 1.f, kTicks, nullptr, [this](int32_t left) { ShowCount(left); },
        [this] {
            mAction.reset();
            Restore();
        });
    mAction->Run();
    if (send) send();
}

void SmsCountdown::ShowCount(int32_t left)
{
    MethodExtensionForScene::SetText(LabelOf(mButton.Get()), left);
}

void SmsCountdown::Restore()
{
    MethodExtensionForScene::SetText(LabelOf(mButton.Get()), AccountTexts::SendCode);
    if (mButton) mButton->SetInteractable(true);
}

void SmsCountdown::Stop()
{
    if (!mAction) return;
    mAction->Stop();
    mAction.reset();
    Restore();
}

} // namespace rp
