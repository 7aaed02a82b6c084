#include "ui/forms/UITipForm.h"

#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "framework/TimeAction.h"
#include "framework/TimeComponent.h"
#include "ui/UIComponent.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

void UITipForm::OnOpen(BaseParams* userData)
{
    StopTimer();
    const std::string text = userData && userData->StringParam1 ? *userData->StringParam1 : std::string();
    const float alive = userData ? userData->FloatParam1 : 0.f;
    onComplete = userData ? userData->ActionParam1 : nullptr;
    MethodExtensionForScene::SetText(txtContent.Get(), text);
    if (GameEntry::Time) {
        mTimer = GameEntry::Time->CreateTimeAction();
        Ref<UITipForm> self(this);
        mTimer->Init(alive, 0, 0, nullptr, nullptr, [self] {
            if (self)
                self->TimeUp();
        });
        mTimer->Run();
    } else {
        mWait = StartRoutine(Wait(alive));
    }
}

Routine UITipForm::Wait(float seconds)
{
    co_await Seconds{seconds};
    TimeUp();
}

void UITipForm::TimeUp()
{
    mTimer.reset();
    if (Owner())
        Owner()->CloseUIForm(this);
}

void UITipForm::StopTimer()
{
    if (mTimer) {
        mTimer->Stop();
        mTimer.reset();
    }
    if (mWait)
        StopRoutine(mWait);
    mWait = {};
}

void UITipForm::OnClose()
{
    StopTimer();
    BaseAction<> callback = std::move(onComplete);
    onComplete = nullptr;
    if (callback)
        callback();
}

void UITipForm::OnBeforeDestroy() { StopTimer(); }

} // namespace rp
