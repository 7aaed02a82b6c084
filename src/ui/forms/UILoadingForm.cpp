/*
 * Shows a loading percentage in TxtProgress from two independent sources. One is the
 * LoadingProgressChange event, heard from OnOpen until the form closes or is destroyed. The other
 * is a count run as a routine, one step a frame, which ends by changing the procedure to the game
 * level. mListening pairs one registration with one removal, and mRun keeps the count within reach
 * so that OnClose can stop it.
 */
#include "ui/forms/UILoadingForm.h"

#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "session/ProcedureComponent.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <cstdio>
#include <cstdlib>

namespace rp {

void UILoadingForm::OnOpen(BaseParams*)
{
    // Opening again while still registered must not add a second listener.
    if (mListening || !GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    GameEntry::Event->CommonEvent->AddEventListener(SysEventId::LoadingProgressChange, this,
                                                    &UILoadingForm::OnProgressChange);
    mListening = true;
}

void UILoadingForm::StopListening()
{
    if (!mListening || !GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    GameEntry::Event->CommonEvent->RemoveEventListenr(SysEventId::LoadingProgressChange, this,
                                                      &UILoadingForm::OnProgressChange);
    mListening = false;
}

void UILoadingForm::OnClose()
{
    StopListening();
    if (mRun) StopRoutine(mRun);
    mRun = {};
}

void UILoadingForm::OnBeforeDestroy()
{
    StopListening();
}

void UILoadingForm::OnProgressChange(const EventUserData& data)
{
    // The number may come as a parameter or as text, and strtof gives 0 for text that holds no
    // number. The value is taken as a percentage already: 42.5 shows as 42.50%.
    float value = 0;
    if (const BaseParams* p = data.Params())
        value = p->FloatParam1;
    else if (const std::string* text = data.Text())
        value = std::strtof(text->c_str(), nullptr);
    char line[48];
    std::snprintf(line, sizeof line, "%.2f%%", static_cast<double>(value));
    MethodExtensionForScene::SetText(TxtProgress.Get(), line);
}

void UILoadingForm::StartProgressRun()
{
    if (mRun.IsRunning() || !IsActiveAndEnabled()) return;
    mRun = StartRoutine(ProgressRun());
}

Routine UILoadingForm::ProgressRun()
{
    // Starting from 0 this shows 0% to 100% over 101 frames and leaves progress at 101. A run
    // started from there skips the loop and changes the state at once.
    while (progress <= 100) {
        co_await NextFrame{};
        char line[32];
        std::snprintf(line, sizeof line, "%g%%", static_cast<double>(progress));
        MethodExtensionForScene::SetText(TxtProgress.Get(), line);
        progress += 1;
    }
    // Entering the game level loads the game scene.
    if (GameEntry::Procedure) GameEntry::Procedure->ChangeState(ProcedureState::GameLevel);
}

} // namespace rp
