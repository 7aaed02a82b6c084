/*
 * Edits the pad's meter, note value, tempo and speed builder, and sends each choice to the pad as
 * it is made. Tabs, slider and builder steppers end in Write, which passes the values to a
 * connected pad or else keeps them in the cache. A setting frame from the pad updates the cache,
 * and the screen is redrawn from it. The m fields hold the current choice, and the tmp fields the
 * values found on opening, which "BtnClose" puts back; "BtnStart" leaves with the changes kept.
 */
#include "practice/UIMetronomeSettingForm.h"

#include "device/BluetoothComponent.h"
#include "engine/ComponentRegistry.h"
#include "framework/BluetoothEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "practice/PadFrameEvents.h"
#include "practice/PracticeSession.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "tables/MSUtil.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <array>
#include <string_view>

namespace rp {

using M = MethodExtensionForScene;

namespace {

// The position gives the number, so the order matters: "Three" is at index 2 and stands for 3.
constexpr std::array<std::string_view, 8> kOrdinals{"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};

// "BtnBeatsTwo" -> 2, "BtnRhythmsEight" -> 8; 0 when the name is neither.
int32_t TabNumber(const std::string& name, std::string_view prefix, size_t count)
{
    if (name.rfind(prefix, 0) != 0) return 0;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    // The count limits the match to the tabs of that group: "BtnBeatsFive" with a count of 4 gives
    // 0, although "Five" is in the table. It must not exceed the table's eight entries.
    for (size_t i = 0; i < count; ++i) {
        if (rest == kOrdinals[i]) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

// The builder's steppers: the button's name without "Down"/"Up", and the size of one step.
struct BuilderStepper {
    std::string_view Name;
    // Points to the SpeedBuilder member that the button changes, so one loop in StepBuilder serves
    // all four rows.
    int32_t SpeedBuilder::*Field;
    int32_t By;
};
constexpr std::array<BuilderStepper, 4> kSteppers{{{"BtnBuilderStart", &SpeedBuilder::StartBpm, 5},
                                                   {"BtnBuilderTarget", &SpeedBuilder::TargetBpm, 5},
                                                   {"BtnBuilderStep", &SpeedBuilder::Step, 1},
                                                   {"BtnBuilderBars", &SpeedBuilder::EveryBars, 1}}};

} // namespace

void UIMetronomeSettingForm::OnAwake()
{
    UIUpdatedForm::OnAwake();
    // OnZeltoDestroy removes the same pair of object and method; the two lists have to stay in
    // step.
    if (SlBpm) SlBpm->OnValueChanged.Add(Handler<void(float)>(this, &UIMetronomeSettingForm::OnBpmChanged));
    if (TgSpeedBuilder)
        TgSpeedBuilder->OnValueChanged.Add(Handler<void(bool)>(this, &UIMetronomeSettingForm::OnBuilderSwitch));
}

void UIMetronomeSettingForm::OnUpdate()
{
    // The tab strip shows its selected tab as a disabled button, at 40 % opacity; here the
    // selected tab is the brightest, so it stays enabled (a click on it changes nothing).
    for (TabControl* tabs : {TCMeter.Get(), TCNote.Get()}) {
        if (!tabs) continue;
        for (const auto& tab : tabs->Tabs()) {
            Node* panel = tab ? tab->Panel() : nullptr;
            // The active panel marks the selected tab. This is repeated on every update because
            // each new selection disables another button.
            if (panel && panel->ActiveSelf() && tab->Tab() && !tab->Tab()->IsInteractable())
                tab->Tab()->SetInteractable(true);
        }
    }
}

void UIMetronomeSettingForm::OnZeltoDestroy()
{
    if (SlBpm) SlBpm->OnValueChanged.Remove(Handler<void(float)>(this, &UIMetronomeSettingForm::OnBpmChanged));
    if (TgSpeedBuilder)
        TgSpeedBuilder->OnValueChanged.Remove(Handler<void(bool)>(this, &UIMetronomeSettingForm::OnBuilderSwitch));
    Listen(Listening::Off);
    UIUpdatedForm::OnZeltoDestroy();
}

void UIMetronomeSettingForm::Listen(Listening listening)
{
    const bool on = listening == Listening::On;
    if (on == mListening || !Svc().Event || !Svc().Event->BluetoothEvent) return;
    static constexpr BluetoothEvent::Listener<UIMetronomeSettingForm> kListeners[] = {
        {kSettingFrame, &UIMetronomeSettingForm::OnSettingFrame},
        {kControlFrame, &UIMetronomeSettingForm::OnControlFrame},
    };
    Svc().Event->BluetoothEvent->Listen(listening, this, kListeners);
    mListening = on;
}

void UIMetronomeSettingForm::OnInit(BaseParams* userData)
{
    UIFormBase::OnInit(userData);
    // A tab disables itself as soon as it is selected, before a click reaches the form by the
    // button's name; its own click action still runs.
    for (TabControl* tabs : {TCMeter.Get(), TCNote.Get()}) {
        if (!tabs) continue;
        for (const auto& tab : tabs->Tabs()) {
            if (!tab || !tab->Tab()) continue;
            // The name is copied into the handler, and OnTab works out from it which group and
            // number was tapped.
            std::string name = tab->GetNode()->Name;
            tab->Tab()->OnClick.Add(Handler<void()>(HandlerToken(this), [this, name] { OnTab(name); }));
        }
    }
}

void UIMetronomeSettingForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    if (auto* cache = CurrentCache()) {
        // Both sets start equal: the m values change with each tap, while the tmp values stay for
        // "BtnClose".
        mMeter = tmpMeter = static_cast<int32_t>(cache->Meter);
        mNote = tmpNote = static_cast<int32_t>(cache->Note);
        mBpm = tmpBpm = cache->Bpm;
        // The builder needs its own copy because its switch and steppers change the cache
        // directly.
        tmpBuilder = cache->Builder;
    }
    ShowCache();
    ShowBuilder();
    M::SetActive(GoDisconnected.Get(), !practice::PadConnected());
    Listen(Listening::On);
}

void UIMetronomeSettingForm::OnClose()
{
    // Unlike the trainer, this form listens only while open; otherwise a control frame would ask
    // to close a form that is already closed.
    Listen(Listening::Off);
    UIFormBase::OnClose();
}

// What the cache holds, on the slider, the label and the tabs. Setting the slider here writes
// nothing: the pad already plays what the cache holds.
void UIMetronomeSettingForm::ShowCache()
{
    auto* cache = CurrentCache();
    if (!cache) return;
    // The slider counts in tens and the division drops the rest: a cached 125 puts it at 12, while
    // the label still shows 125.
    if (SlBpm) SlBpm->SetValue(static_cast<float>(cache->Bpm / 10), false);
    M::SetText(TxtBpm.Get(), std::to_string(cache->Bpm));
    if (TCMeter) TCMeter->UpdateTab(static_cast<int>(cache->Meter));
    if (TCNote) TCNote->UpdateTab(static_cast<int>(cache->Note));
}

void UIMetronomeSettingForm::OnBtnClick(Node* go)
{
    const std::string& name = go->Name;
    if (name == "BtnClose") {
        // The builder is put back before the write. tmpBpm is sent as it was found, without going
        // through PlayBpm.
        if (auto* cache = CurrentCache()) cache->Builder = tmpBuilder;
        Write(tmpMeter, tmpNote, tmpBpm);
        UIFormBase::OnBtnClick(go);
        return;
    }
    UIFormBase::OnBtnClick(go);
    // A stepper's name is used up here, even when there is no cache to change.
    if (StepBuilder(name)) return;
    if (name == "BtnStart") {
        if (Owner()) Owner()->CloseUIForm(this);
    } else if (name == "BtnHelp") {
        if (Owner()) Owner()->OpenUIForm(UIFormId::UIHelp);
    }
}

void UIMetronomeSettingForm::OnTab(const std::string& name)
{
    // TabNumber gives 0 for a name outside the group, so the test falls through to the rhythm
    // tabs. Tapping the tab already chosen writes nothing.
    if (int32_t meter = TabNumber(name, "BtnBeats", 4)) {
        if (meter == mMeter) return;
        mMeter = meter;
        Write(mMeter, mNote, PlayBpm());
    } else if (int32_t note = TabNumber(name, "BtnRhythms", 8)) {
        if (note == mNote) return;
        mNote = note;
        Write(mMeter, mNote, PlayBpm());
    }
}

void UIMetronomeSettingForm::OnBpmChanged(float value)
{
    // The reverse of ShowCache: slider position 12 becomes 120. With the builder on, mBpm is still
    // remembered, but PlayBpm sends the builder's start instead.
    mBpm = static_cast<int32_t>(value) * 10;
    M::SetText(TxtBpm.Get(), std::to_string(mBpm));
    Write(mMeter, mNote, PlayBpm());
}

int32_t UIMetronomeSettingForm::PlayBpm() const
{
    auto* cache = CurrentCache();
    // With the builder on, the pad gets the tempo of bar 0; with it off, the slider's. Changes of
    // meter and note go through here too, so they do not disturb the tempo in force.
    return cache && cache->Builder.On ? cache->Builder.TempoAtBar(0) : mBpm;
}

void UIMetronomeSettingForm::OnBuilderSwitch(bool on)
{
    auto* cache = CurrentCache();
    // A switch that already matches the cache changes nothing and sends no write.
    if (!cache || cache->Builder.On == on) return;
    cache->Builder = cache->Builder.Clamped();
    cache->Builder.On = on;
    ShowBuilder();
    // Switching either way can change the tempo: on brings in the builder's start, off returns to
    // the slider's value.
    Write(mMeter, mNote, PlayBpm());
}

// Applies one press of a stepper and tells whether the name was one. "BtnBuilderTargetDown"
// matches the second row, leaves "Down", and takes 5 from TargetBpm.
bool UIMetronomeSettingForm::StepBuilder(const std::string& name)
{
    for (const BuilderStepper& stepper : kSteppers) {
        if (name.rfind(stepper.Name, 0) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(stepper.Name.size());
        // The rest must be exactly "Down" or "Up"; a longer name that merely begins like a stepper
        // is passed on.
        if (rest != "Down" && rest != "Up") continue;
        auto* cache = CurrentCache();
        if (!cache) return true;
        const int32_t startBefore = cache->Builder.Clamped().StartBpm;
        // Clamped before the step, so that it starts from the values ShowBuilder displays, and
        // again after it, so that the result stays within the limits.
        SpeedBuilder next = cache->Builder.Clamped();
        next.*stepper.Field += rest == "Up" ? stepper.By : -stepper.By;
        cache->Builder = next.Clamped();
        ShowBuilder();
        // The pad plays the start: a new start goes to it at once, like the slider's tempo.
        if (cache->Builder.On && cache->Builder.StartBpm != startBefore) Write(mMeter, mNote, PlayBpm());
        return true;
    }
    return false;
}

void UIMetronomeSettingForm::ShowBuilder()
{
    auto* cache = CurrentCache();
    if (!cache) return;
    const SpeedBuilder b = cache->Builder.Clamped();
    // Set without notice, so that redrawing the screen does not call OnBuilderSwitch.
    if (TgSpeedBuilder) TgSpeedBuilder->SetIsOnWithoutNotify(b.On);
    M::SetActive(GoBuilder.Get(), b.On);
    // The slider's block gives way to the builder's steppers.
    if (SlBpm && SlBpm->GetNode() && SlBpm->GetNode()->GetParent()) M::SetActive(SlBpm->GetNode()->GetParent(), !b.On);
    M::SetText(TxtBuilderStart.Get(), std::to_string(b.StartBpm));
    M::SetText(TxtBuilderTarget.Get(), std::to_string(b.TargetBpm));
    M::SetText(TxtBuilderStep.Get(), std::to_string(b.Step));
    M::SetText(TxtBuilderBars.Get(), std::to_string(b.EveryBars));
    // Bar -1 is the trainer's value before the first downbeat, so the hint describes the plan
    // before it has begun.
    M::SetText(TxtBuilderHint.Get(), "开始练习后" + practice::SpeedBuilderLine(b, -1));
}

void UIMetronomeSettingForm::Write(int32_t meter, int32_t note, int32_t bpm)
{
    auto* pad = practice::Pad();
    if (pad && pad->IsConnected) {
        // The cache is not touched on this path; it follows from the pad's setting frame, by way
        // of OnSettingFrame.
        pad->MetronomeSet(static_cast<Meter>(meter), static_cast<Note>(note), bpm);
        return;
    }
    // No write would ever complete: keep the choice in the cache, so that the screen shows what
    // the cache holds and the trainer writes it to the pad once one is connected.
    if (auto* cache = CurrentCache()) {
        cache->Meter = static_cast<Meter>(meter);
        cache->Note = static_cast<Note>(note);
        cache->Bpm = bpm;
    }
    M::SetActive(GoDisconnected.Get(), true);
    if (Owner() && GetNode() && GetNode()->ActiveInHierarchy()) Owner()->OpenTipForm(practice::kPadNotConnected, 1.f);
}

void UIMetronomeSettingForm::OnSettingFrame(const std::vector<uint8_t>* frame)
{
    // ShowCache moves the slider without notice, so a frame from the pad does not cause another
    // write back to it.
    if (practice::CacheSettingFrame(frame)) ShowCache();
}

void UIMetronomeSettingForm::OnControlFrame(const std::vector<uint8_t>*)
{
    // The frame's content is not looked at: any control frame closes the settings.
    if (Owner()) Owner()->CloseUIForm(this);
}

void UIMetronomeSettingForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIMetronomeSettingForm>("UIMetronomeSettingForm", UIFormFields<UIMetronomeSettingForm>());
}

} // namespace rp
