#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/EventDispatcher.h"
#include "framework/BaseParams.h"
#include "framework/EventUserData.h"
#include "framework/PoolLease.h"
#include "platform/ble/BleEnums.h"
#include "practice/Beats.h"
#include "practice/ClickTiming.h"
#include "practice/MetronomeFormType.h"
#include "practice/MetronomeTotals.h"
#include "tables/MSUtil.h"
#include "ui/UIUpdatedForm.h"
#include "ui/widgets/Decorations.h"

#include <cstdint>
#include <vector>

namespace rp {

class ComponentRegistry;

// The metronome trainer: puts the pad into metronome mode with the cached settings, shows the
// pad's four running totals and the accuracy, lights the beats, times the exercise and reports
// it (a practice record in free practice, a homework record once a task's time has run).
class UIMetronomeForm : public UIUpdatedForm {
public:
    RP_REFS((Text, TxtLate), (Text, TxtRight), (Text, TxtEarly), (Text, TxtMiss), (Text, TxtAccuracy), (Text, TxtBeats),
            (Text, TxtBpm), (Image, ImgRhythm), (rp::Shine, Shine), (Node, GoStart), (Node, GoReady), (Text, TxtTime),
            (Node, GoDisconnected), (Text, TxtTiming), (Text, TxtTendency), (Text, TxtBuilder))
    std::vector<Ref<rp::Beats>> Beats;
    // Beyond the pad's own fields: the exercise clock, the "not connected" line and the timing of
    // strokes from a kit or the drum keys against the pad's clicks (mean and spread, tendency), and
    // the speed builder's line.

    MSUtil ms;
    BaseParams baseParams;
    int32_t taskId = 0;
    float totalTime = 0;
    float currTime = 0;
    bool isStart = false;
    MetronomeFormType metronomeType = MetronomeFormType::None;
    float accuracy = 0;

    static void Register(ComponentRegistry& registry);

    void OnAwake() override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnUpdate() override;

    void SetMeter(rp::Meter meter);
    void SetMsg(int32_t late, int32_t right, int32_t early, int32_t miss);

    // The totals on show.
    int32_t Late() const { return mLate; }
    int32_t Right() const { return mRight; }
    int32_t Early() const { return mEarly; }
    int32_t Miss() const { return mMiss; }
    const PracticeTimeLedger& Ledger() const { return mLedger; }
    const ClickTiming& Clicks() const { return mClicks; }
    // Bars of the exercise begun so far (the pad's downbeats); -1 before the first.
    int64_t Bar() const { return mBar; }

protected:
    void OnZeltoDestroy() override;

private:
    void Refresh();
    // "BtnStart": the pad's start; the clock runs once the pad has taken it.
    void StartExercise();
    void UploadPractice();
    void UploadWork();
    void ShowClock();
    void OnMetronomeFrame(const std::vector<uint8_t>* frame);
    void OnSettingFrame(const std::vector<uint8_t>* frame);
    void OnControlFrame(const std::vector<uint8_t>* frame);
    void OnSettingsWritten(const std::vector<uint8_t>* frame);
    void OnLinkLost(const std::vector<uint8_t>* frame);
    void OnNoteOn(const EventUserData& data);
    // The timing lines from the strokes timed so far; empty without any.
    void ShowTiming();
    // At a bar line with the speed builder on: the bar's tempo to the pad when it plays another.
    void BuildSpeed();
    bool Building() const;
    void ShowBuilder();
    void Listen(Listening listening);
    // The totals on show and the accuracy, into an upload.
    template<class Proto>
    void FillTotals(Proto& proto) const
    {
        proto.EarlyCount = mEarly;
        proto.LateCount = mLate;
        proto.RightCount = mRight;
        proto.MissCount = mMiss;
        proto.Accuracy = accuracy;
    }

    int32_t mLate = 0, mRight = 0, mEarly = 0, mMiss = 0;
    PracticeTimeLedger mLedger;
    ClickTiming mClicks;
    int32_t mShownSecond = -1;
    bool mListening = false;
    // The pad plays its metronome (as far as the app knows): the clock runs only then.
    bool mPadPlaying = false;
    // The opening writes are out: the pad starts playing when it has taken them.
    bool mOpening = false;
    // A homework's time is up: the pad was stopped and what was uploaded stays on show.
    bool mTimeUp = false;
    PoolLease<BaseParams> mWorkDone;
    int64_t mBar = -1;
    // A builder tempo is on its way to the pad, and one was taken (its settings-written key is a
    // step of the exercise, not a new one).
    bool mStepSent = false;
    bool mStepTaken = false;
};

} // namespace rp
