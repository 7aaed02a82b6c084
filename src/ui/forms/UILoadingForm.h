#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "framework/EventUserData.h"
#include "ui/UIFormBase.h"

namespace rp {

// A full-screen loading percentage.
class UILoadingForm : public UIFormBase {
public:
    RP_REFS((Text, TxtProgress))
    float progress = 0;

    // Counts from the current progress past 100, one a frame, then enters the game level.
    void StartProgressRun();
    bool ProgressRunning() const { return mRun.IsRunning(); }

    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBeforeDestroy() override;

private:
    void OnProgressChange(const EventUserData& data);
    void StopListening();
    Routine ProgressRun();

    RoutineHandle mRun;
    bool mListening = false;
};

} // namespace rp
