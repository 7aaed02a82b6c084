/*
 * Runs a timed exercise against the pad's metronome: orders go out as control and settings writes,
 * and the pad answers with frames that drive the totals, beat lights and bar count. The clock
 * follows isStart, which is set when the pad confirms a start or takes the opening settings, not
 * when a button is pressed. A settings write normally begins a new exercise, except when it is the
 * speed builder's own tempo step. Free practice is uploaded on closing and before editing;
 * homework is uploaded once, when its time runs out, and mTimeUp then freezes the screen until the
 * next OnOpen.
 */
#include "practice/UIMetronomeForm.h"

#include "device/BluetoothComponent.h"
#include "engine/ComponentRegistry.h"
#include "engine/Time.h"
#include "framework/BluetoothEvent.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/StrokeStamp.h"
#include "engine/World.h"
#include "framework/UIEventId.h"
#include "network/protos/GameProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "practice/PadFrameEvents.h"
#include "practice/PracticeSession.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "ui/WebReply.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "util/TimeUtil.h"

namespace rp {

using M = MethodExtensionForScene;

namespace {

// The tempo an exercise opens with: the builder's start when it is on (free practice only; a
// homework keeps its tempo).
int32_t OpeningBpm(const CacheData& cache, MetronomeFormType type)
{
    // The && is evaluated before the ?:, so both conditions must hold. With a cached 120 and a
    // builder that gives 80 for bar 0, free practice opens at 80 and a homework at 120.
    return type == MetronomeFormType::Metronome && cache.Builder.On ? cache.Builder.TempoAtBar(0) : cache.Bpm;
}

} // namespace

void UIMetronomeForm::OnAwake()
{
    UIUpdatedForm::OnAwake();
    // Listening lasts from awake to destroy, not from open to close, so settings written while the
    // settings screen is on top still reach this form.
    Listen(Listening::On);
}

void UIMetronomeForm::OnZeltoDestroy()
{
    Listen(Listening::Off);
    UIUpdatedForm::OnZeltoDestroy();
}

void UIMetronomeForm::Listen(Listening listening)
{
    const bool on = listening == Listening::On;
    // A repeated call with the same state does nothing, which keeps handlers from being registered
    // twice. mListening changes only after the registration below, so a call made without the
    // event component leaves it untouched.
    if (on == mListening || !Svc().Event || !Svc().Event->BluetoothEvent) return;
    static constexpr BluetoothEvent::Listener<UIMetronomeForm> kPadListeners[] = {
        {kMetronomeFrame, &UIMetronomeForm::OnMetronomeFrame},
        {kSettingFrame, &UIMetronomeForm::OnSettingFrame},
        {kControlFrame, &UIMetronomeForm::OnControlFrame},
        {kSettingsWrittenKey, &UIMetronomeForm::OnSettingsWritten},
        {kLinkLostKey, &UIMetronomeForm::OnLinkLost},
    };
    static constexpr CommonEvent::Listener<UIMetronomeForm> kKitListeners[] = {
        {GameEventId::GameMidiEventNoteOn, &UIMetronomeForm::OnNoteOn},
    };
    if (CommonEvent* common = Svc().Event->CommonEvent) common->Listen(listening, this, kKitListeners);
    Svc().Event->BluetoothEvent->Listen(listening, this, kPadListeners);
    mListening = on;
}

void UIMetronomeForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    // The parameters are copied, with defaults for a null pointer. IntParam1 picks free practice
    // or homework, IntParam2 is the task id and IntParam3 the length in seconds, compared with
    // currTime in OnUpdate.
    baseParams = userData ? *userData : BaseParams();
    metronomeType = static_cast<MetronomeFormType>(baseParams.IntParam1);
    taskId = baseParams.IntParam2;
    totalTime = static_cast<float>(baseParams.IntParam3);
    // Stopped until the pad takes the opening writes (or the pupil presses start).
    isStart = false;
    currTime = 0;
    mLedger.Restart();
    mPadPlaying = false;
    // Tells OnSettingsWritten that the next completed write belongs to the opening, after which
    // the pad plays without a press of the start button.
    mOpening = true;
    mTimeUp = false;
    // The first downbeat raises this to 0, the bar whose tempo the exercise opens with.
    mBar = -1;
    mStepSent = mStepTaken = false;
    M::SetActive(GoStart.Get(), true);
    M::SetActive(GoReady.Get(), false);
    Refresh();
    if (auto* pad = practice::Pad()) {
        // The settings are sent from the completion of the mode change, so the pad is in metronome
        // mode before it gets them. The callback captures the type by value and looks up pad and
        // cache again, so it does not depend on this form still being there.
        pad->MetronomeCtrl(ConrolByte::CtrlMetronomeModeEnter, [type = metronomeType] {
            auto* pad = practice::Pad();
            auto* cache = CurrentCache();
            if (pad && cache) pad->MetronomeSet(cache->Meter, cache->Note, OpeningBpm(*cache, type));
        });
    }
    SetMsg(0, 0, 0, 0);
    mClicks.Reset();
    ShowTiming();
    // No real second is -1, so ShowClock is forced to write the text even when the clock still
    // reads 0.
    mShownSecond = -1;
    ShowClock();
    M::SetActive(GoDisconnected.Get(), !practice::PadConnected());
}

void UIMetronomeForm::OnClose()
{
    if (auto* pad = practice::Pad()) pad->MetronomeCtrl(ConrolByte::CtrlMetronomeModeExit);
    M::SetActive(GoStart.Get(), true);
    M::SetActive(GoReady.Get(), false);
    isStart = false;
    // Reports free practice only. A homework closed before its time is up uploads nothing, because
    // UploadWork is called from OnUpdate alone.
    UploadPractice();
    UIFormBase::OnClose();
}

void UIMetronomeForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnStart") {
        StartExercise();
    } else if (go->Name == "BtnPause") {
        Ref<UIMetronomeForm> self(this);
        // One action for both cases: run directly without a pad, or as the completion of the stop
        // write. The Ref is checked because the form may be gone by the time that write completes.
        auto paused = [self] {
            if (!self) return;
            M::SetActive(self->GoStart.Get(), true);
            M::SetActive(self->GoReady.Get(), false);
            self->isStart = false;
            self->mPadPlaying = false;
        };
        // Without a pad no write completes: the pause takes effect at once.
        if (!practice::PadConnected()) {
            paused();
            return;
        }
        practice::Pad()->MetronomeCtrl(ConrolByte::CtrlMetronomeModeStop, paused);
    } else if (go->Name == "BtnEditor") {
        if (metronomeType == MetronomeFormType::Work) {
            if (Owner()) Owner()->OpenTipForm("作业不支持修改", 1.f);
            return;
        }
        // Must come before the settings screen opens: a write made there ends in
        // OnSettingsWritten, which sets the clock to 0 and restarts the ledger, and the time
        // practised so far would be lost.
        UploadPractice();
        if (auto* pad = practice::Pad()) pad->MetronomeCtrl(ConrolByte::CtrlMetronomeModeStop);
        // The pad stands while the settings are changed, and so does the clock.
        isStart = false;
        mPadPlaying = false;
        if (Owner()) Owner()->OpenUIForm(UIFormId::UIMetronomeSetting);
        M::SetActive(GoStart.Get(), true);
        M::SetActive(GoReady.Get(), false);
    }
}

void UIMetronomeForm::StartExercise()
{
    if (mTimeUp) return;
    if (!practice::PadConnected()) {
        if (Owner())
            Owner()->OpenTipForm(
                metronomeType == MetronomeFormType::Work ? practice::kWorkNeedsPad : practice::kNeedPad, 2.f);
        return;
    }
    // GoReady covers the wait for the pad; the first metronome frame hides it.
    M::SetActive(GoStart.Get(), false);
    M::SetActive(GoReady.Get(), true);
    // The clock goes on from where a pause left it: that time is reported with the rest.
    Ref<UIMetronomeForm> self(this);
    practice::Pad()->MetronomeCtrl(ConrolByte::CtrlMetronomeModeStart, [self] {
        // The time may have run out, or the form may have gone, between the press and the pad's
        // answer; the clock must not start again then.
        if (!self || self->mTimeUp) return;
        self->mPadPlaying = true;
        self->isStart = true;
    });
}

void UIMetronomeForm::OnUpdate()
{
    // A form that is hidden in the hierarchy does not advance its clock.
    if (!GetNode() || !GetNode()->ActiveInHierarchy()) return;
    M::SetActive(GoDisconnected.Get(), !practice::PadConnected());
    if (!isStart) return;
    currTime += Time::deltaTime();
    ShowClock();
    // With totalTime 60, the first update that brings currTime to 60 or more ends the homework.
    // isStart is cleared here, so later updates return early and the work is uploaded once.
    if (metronomeType == MetronomeFormType::Work && currTime >= totalTime) {
        // Time is up: the pad stops and the totals on show are the ones uploaded.
        isStart = false;
        mPadPlaying = false;
        // Set before the stop is sent: frames still arriving are then ignored by OnMetronomeFrame
        // and cannot change the totals being uploaded.
        mTimeUp = true;
        if (auto* pad = practice::Pad()) pad->MetronomeCtrl(ConrolByte::CtrlMetronomeModeStop);
        M::SetActive(GoStart.Get(), true);
        M::SetActive(GoReady.Get(), false);
        UploadWork();
    }
}

void UIMetronomeForm::ShowClock()
{
    // The cast drops the fraction, so the text changes once a second: 59.98 still shows second 59,
    // and 60.01 shows 60.
    const int32_t second = static_cast<int32_t>(currTime);
    if (second == mShownSecond) return;
    mShownSecond = second;
    M::SetText(TxtTime.Get(), TimeUtil::ToTime(static_cast<float>(second)));
}

void UIMetronomeForm::Refresh()
{
    auto* cache = CurrentCache();
    // Without a cache the labels keep what they last showed.
    if (!cache) return;
    M::SetText(TxtBeats.Get(), practice::MeterText(static_cast<int32_t>(cache->Meter)));
    SetMeter(cache->Meter);
    M::SetText(TxtBpm.Get(), std::to_string(cache->Bpm));
    // The click timing needs the same tempo and meter as the pad, so it is updated wherever the
    // labels are.
    mClicks.SetTempo(cache->Bpm, static_cast<int32_t>(cache->Meter));
    practice::ShowRhythmPicture(ImgRhythm, static_cast<int32_t>(cache->Note));
    ShowBuilder();
}

// Lays out the beat lights for one to four beats a bar. The first light stays where the scene put
// it; the others are moved only when shown. With three beats, light 1 goes to x 0 and light 2 to x
// 440, while light 3 is hidden. Another meter value leaves the layout as it was.
void UIMetronomeForm::SetMeter(rp::Meter meter)
{
    // Gives null for a light that is missing from the list or not bound, so a shorter list is
    // accepted.
    auto at = [this](size_t index) -> Node* {
        return index < Beats.size() && Beats[index] ? Beats[index]->GetNode() : nullptr;
    };
    auto place = [&](size_t index, float x, float y, bool shown) {
        Node* node = at(index);
        if (!node) return;
        if (shown) node->Rect().localPosition = Vector3{x, y, 0};
        node->SetActive(shown);
    };
    switch (static_cast<int32_t>(meter)) {
        case 1:
            M::SetActive(at(0), true);
            place(1, 0, 0, false);
            place(2, 0, 0, false);
            place(3, 0, 0, false);
            break;
        case 2:
            M::SetActive(at(0), true);
            place(1, 440, -35, true);
            place(2, 0, 0, false);
            place(3, 0, 0, false);
            break;
        case 3:
            M::SetActive(at(0), true);
            place(1, 0, -35, true);
            place(2, 440, -35, true);
            place(3, 0, 0, false);
            break;
        case 4:
            M::SetActive(at(0), true);
            place(1, -140, -35, true);
            place(2, 140, -35, true);
            place(3, 444, -35, true);
            break;
        default:
            break;
    }
}

// The one place where the four counts are assigned. Text, counts and accuracy change together, so
// FillTotals uploads exactly what is on show.
void UIMetronomeForm::SetMsg(int32_t late, int32_t right, int32_t early, int32_t miss)
{
    mLate = late;
    mRight = right;
    mEarly = early;
    mMiss = miss;
    M::SetText(TxtLate.Get(), std::to_string(late));
    M::SetText(TxtRight.Get(), std::to_string(right));
    M::SetText(TxtEarly.Get(), std::to_string(early));
    M::SetText(TxtMiss.Get(), std::to_string(miss));
    const MetronomeAccuracy result = AccuracyOf(late, right, early, miss);
    accuracy = result.Percent;
    M::SetText(TxtAccuracy.Get(), result.Text);
}

void UIMetronomeForm::OnMetronomeFrame(const std::vector<uint8_t>* frame)
{
    // After the time is up the totals must stay as they were uploaded.
    if (!frame || mTimeUp) return;
    ms = MSUtil(std::span<const uint8_t>(*frame));
    // Reading starts after the first byte. The order of the reads is the frame's layout: strokes,
    // beat, then late, right, early and miss.
    ms.SetPosition(1);
    const int32_t strokes = ms.ReadUInt8();
    const int32_t beat = ms.ReadUInt8();
    const int32_t late = ms.ReadShort();
    const int32_t right = ms.ReadShort();
    const int32_t early = ms.ReadShort();
    const int32_t miss = ms.ReadShort();
    GameEntry::Log(LogCategory::NORMAL, "节拍帧：敲击数->" + std::to_string(strokes) + "|拍子序号->" +
                                            std::to_string(beat) + "|晚->" + std::to_string(late) + "|准->" +
                                            std::to_string(right) + "|早->" + std::to_string(early) + "|丢" +
                                            std::to_string(miss));
    SetMsg(late, right, early, miss);
    if (GoReady && GoReady->ActiveSelf()) GoReady->SetActive(false);
    // The totals above are taken from every frame, but only a frame with the value 1 here counts
    // as a click that moves the bar, the timing and the lights.
    if (strokes != 1) return;
    // Beat 1 opens a bar. Bars are counted while the clock runs, so the first downbeat takes mBar
    // from -1 to 0 and the second to 1, and BuildSpeed then looks up the tempo of that bar.
    if (beat == 1 && isStart) {
        ++mBar;
        BuildSpeed();
    }
    if (beat >= 1)
        if (World* world = World::Current()) mClicks.Click(world->GetClock().Now(), beat);
    if (Shine) Shine->Play();
    // Beats count from 1 and the list from 0: beat 3 lights Beats[2]. Beat 0 and beats beyond the
    // list light nothing.
    if (beat >= 1 && beat <= 4 && static_cast<size_t>(beat) <= Beats.size() && Beats[beat - 1]) Beats[beat - 1]->Show();
}

void UIMetronomeForm::OnSettingFrame(const std::vector<uint8_t>* frame)
{
    if (practice::CacheSettingFrame(frame)) Refresh();
}

void UIMetronomeForm::OnControlFrame(const std::vector<uint8_t>* frame)
{
    // The command is the second byte, so a shorter frame has none.
    if (!frame || frame->size() < 2) return;
    const auto command = static_cast<ConrolByte>((*frame)[1]);
    // The pad's own button: the clock follows the pad.
    if (command == ConrolByte::CtrlMetronomeModeStop) {
        M::SetActive(GoStart.Get(), true);
        M::SetActive(GoReady.Get(), false);
        mPadPlaying = false;
        isStart = false;
    } else if (command == ConrolByte::CtrlMetronomeModeStart && !mTimeUp) {
        M::SetActive(GoStart.Get(), false);
        M::SetActive(GoReady.Get(), true);
        mPadPlaying = true;
        isStart = true;
    }
}

void UIMetronomeForm::OnSettingsWritten(const std::vector<uint8_t>*)
{
    if (mTimeUp) return;
    Refresh();
    // BuildSpeed's completion sets this flag for its own write. It is used up here, so the next
    // write counts as a new exercise again, and the clock, bar count and totals run on through a
    // tempo step.
    if (mStepTaken) {
        // The builder's tempo at a bar line: the same exercise, faster.
        mStepTaken = false;
        return;
    }
    mBar = -1;
    ShowBuilder();
    M::SetActive(GoStart.Get(), true);
    // A new exercise: its clock and totals start from nothing. The pad plays after the opening
    // writes; after the settings screen it stands until the start button.
    if (mOpening) mPadPlaying = true;
    mOpening = false;
    isStart = mPadPlaying;
    currTime = 0;
    mLedger.Restart();
    SetMsg(0, 0, 0, 0);
    mClicks.Reset();
    ShowTiming();
    mShownSecond = -1;
    ShowClock();
}

void UIMetronomeForm::OnLinkLost(const std::vector<uint8_t>*)
{
    // No frames come any more: the exercise stops where it is.
    M::SetActive(GoStart.Get(), true);
    M::SetActive(GoReady.Get(), false);
    M::SetActive(GoDisconnected.Get(), true);
    isStart = false;
    mPadPlaying = false;
    // The completion of a tempo write may never come once the link is lost. Left set, this flag
    // would keep BuildSpeed from sending any further step.
    mStepSent = false;
    if (Owner() && GetNode() && GetNode()->ActiveInHierarchy()) Owner()->OpenTipForm("设备连接已断开", 1.f);
}

void UIMetronomeForm::OnNoteOn(const EventUserData& data)
{
    // The pad's own strokes come only as totals; a kit's or the drum keys' carry their time.
    if (!isStart || mTimeUp) return;
    World* world = World::Current();
    // A stamp gives the time the stroke was played; without one the current clock time stands in.
    // The optional is tested for presence, so a stamp of 0 still counts.
    const std::optional<double> played = StrokeStamp::Get(data.Params());
    if (!played && !world) return;
    // The timing lines are rewritten only when Stroke returns true.
    if (mClicks.Stroke(played ? *played : world->GetClock().Now())) ShowTiming();
}

void UIMetronomeForm::BuildSpeed()
{
    auto* cache = CurrentCache();
    auto* pad = practice::Pad();
    // Building() has already checked the cache, so it can be used without a test below. mStepSent
    // allows one tempo write at a time; a bar that begins while one is out sends nothing, and a
    // later bar asks for its own tempo.
    if (Building() && !mStepSent && pad && pad->IsConnected) {
        const int32_t tempo = cache->Builder.TempoAtBar(mBar);
        // Bars that share a tempo cause no write: if the cache holds 90 and the bar asks for 90,
        // nothing is sent, while 95 would be.
        if (tempo != cache->Bpm) {
            mStepSent = true;
            Ref<UIMetronomeForm> self(this);
            pad->MetronomeSet(cache->Meter, cache->Note, tempo, [self] {
                if (!self) return;
                self->mStepSent = false;
                self->mStepTaken = true;
            });
        }
    }
    ShowBuilder();
}

bool UIMetronomeForm::Building() const
{
    auto* cache = CurrentCache();
    return metronomeType == MetronomeFormType::Metronome && cache && cache->Builder.On;
}

void UIMetronomeForm::ShowBuilder()
{
    const bool on = Building();
    M::SetActive(TxtBuilder ? TxtBuilder->GetNode() : nullptr, on);
    // The cache is not null here, because Building() is false without one.
    if (on) M::SetText(TxtBuilder.Get(), practice::SpeedBuilderLine(CurrentCache()->Builder, mBar));
}

void UIMetronomeForm::ShowTiming()
{
    const TimingSummary summary = TimingSummary::Of(mClicks.Timings());
    // With no strokes timed the line is cleared rather than showing a mean of nothing.
    M::SetText(TxtTiming.Get(), summary.Count > 0 ? summary.MeanText() + "    " + summary.SpreadText() : std::string());
    M::SetText(TxtTendency.Get(), summary.TendencyText());
}

void UIMetronomeForm::UploadPractice()
{
    if (metronomeType != MetronomeFormType::Metronome) return;
    // The ledger turns the clock into the seconds to report, and a result of 0 or less sends no
    // record. OnClose and the "BtnEditor" branch both come through here, so a close right after an
    // edit need not produce a second one.
    const int32_t seconds = mLedger.Take(currTime);
    if (seconds <= 0) return;
    auto* cache = CurrentCache();
    GameRecordpracticeaddProto proto;
    proto.UserId = practice::AccountId();
    proto.Beats = cache ? static_cast<int32_t>(cache->Meter) : 0;
    proto.Rhythm = cache ? static_cast<int32_t>(cache->Note) : 0;
    proto.Bpm = cache ? cache->Bpm : 0;
    proto.Time = seconds;
    FillTotals(proto);
    // The points count even when the trainer is gone by the reply: the UI component owns it.
    if (!Svc().UI) return;
    SendForReply<RetGameRecordpracticeaddProto>(proto, Svc().UI,
                                                [](UIComponent& ui, const RetGameRecordpracticeaddProto& reply) {
                                                    if (reply.IsSuccess)
                                                        practice::SetScore(reply.Score);
                                                    else
                                                        ui.OpenTipFormBySysCode(reply.MsgCode);
                                                });
}

void UIMetronomeForm::UploadWork()
{
    GameRecordworkaddProto proto;
    proto.UserId = practice::AccountId();
    proto.OperationId = taskId;
    FillTotals(proto);
    const int32_t task = taskId;
    SendForReply<RetGameRecordworkaddProto>(
        proto, this, [task](UIMetronomeForm& self, const RetGameRecordworkaddProto& reply) {
            if (!reply.IsSuccess) return;
            // The dialog can outlive the trainer, so its button holds a Ref and checks it before
            // closing the form.
            Ref<UIMetronomeForm> trainer(&self);
            auto closeTrainer = [trainer] {
                if (trainer && trainer->Owner()) trainer->Owner()->CloseUIForm(trainer.Get());
            };
            Services& svc = self.Svc();
            if (reply.Complete) {
                practice::SetScore(reply.Score);
                if (svc.Event && svc.Event->CommonEvent) {
                    // The event's parameters are leased for the dispatch and given back straight
                    // after it.
                    self.mWorkDone = PoolLease<BaseParams>::Take();
                    self.mWorkDone->SetInt(task);
                    svc.Event->CommonEvent->Dispatch(UIEventId::GameWorkComplete, self.mWorkDone.Get());
                    self.mWorkDone.Reset();
                }
                if (svc.UI) svc.UI->OpenDialogForm(DialogFormType::Confirm, "作业已完成", "提示", closeTrainer);
            } else if (svc.UI) {
                svc.UI->OpenDialogForm(DialogFormType::Confirm, "作业未完成", "提示", closeTrainer);
            }
        });
}

void UIMetronomeForm::Register(ComponentRegistry& registry)
{
    // Beats is a list, not one of the RP_REFS members, so it is bound by name here.
    registry.Register<UIMetronomeForm>("UIMetronomeForm",
                                       UIFormFields<UIMetronomeForm>().Refs("Beats", &UIMetronomeForm::Beats));
}

} // namespace rp
