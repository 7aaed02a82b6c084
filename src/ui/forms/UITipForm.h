#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "ui/UIFormBase.h"

#include <memory>

namespace rp {

class TimeAction;

// A message that closes itself after the given seconds and then runs its callback.
class UITipForm : public UIFormBase {
public:
    RP_REFS((Text, txtContent))
    BaseAction<> onComplete;

    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBeforeDestroy() override;

private:
    void StopTimer();
    void FitToast();
    void TimeUp();
    Routine Wait(float seconds);

    std::shared_ptr<TimeAction> mTimer;
    RoutineHandle mWait;
    float mBaseHeight = 0; // the toast's height in the template, its least
};

} // namespace rp
