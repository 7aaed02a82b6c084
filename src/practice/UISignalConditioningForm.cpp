/*
 * Edits the input delay and measures two offsets by letting the pupil strike along, with clicks
 * for the delay and with silent flashes for the picture offset. delayValue is the value the screen
 * holds; slider, text field and a confirmed calibration all write it, and saving passes it to the
 * session cache, the active kit and the server. The two tests exclude each other because they
 * share the panel, the counter text and the note-on listener. Click strokes are timed on the music
 * clock, flash strokes on the World's clock, and the two must not be mixed. OnUpdate drives both
 * tests to their end.
 */
#include "practice/UISignalConditioningForm.h"

#include "engine/ComponentRegistry.h"
#include "framework/AudioComponent.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "network/protos/CourseProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "practice/ClickTrack.h"
#include "device/UsbComponent.h"
#include "engine/World.h"
#include "framework/StrokeStamp.h"
#include "practice/PracticeSession.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "ui/WebReply.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rp {

using M = MethodExtensionForScene;

namespace {

// Milliseconds, in both directions. The tip below names the same limit in its text, so the two
// have to change together.
constexpr float kLimit = 2000.f;
constexpr const char* kDelayTip = "请输入 -2000 到 2000 之间的整数（毫秒）";

// An optional minus and digits: what the field takes while typed.
bool IsDelayText(const std::string& text)
{
    // Accepts "", "-" and "-12" but not "1-2" or "1.5". The first two must pass or no negative
    // number could be typed, so a caller that needs a number has to exclude them itself.
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// What was typed into a field that held `old`: the text around the old content.
std::string Typed(const std::string& now, const std::string& old)
{
    // With "120" as the old content, both "1205" (typed at the end) and "5120" (typed at the
    // front) give "5". Text that neither starts nor ends with the old content is returned whole.
    if (old.empty() || now.size() < old.size()) return now;
    if (now.compare(0, old.size(), old) == 0) return now.substr(old.size());
    if (now.compare(now.size() - old.size(), old.size(), old) == 0) return now.substr(0, now.size() - old.size());
    return now;
}

std::string NumberText(float value)
{
    return M::NumberText(static_cast<double>(value));
}

DrumKitManager* KitsOfDelay(const Services& svc)
{
    // Null without the USB component; callers then do without kit settings.
    return svc.Usb ? svc.Usb->drumKitManager.get() : nullptr;
}

// Not longer than the 0.1 s that StartFlashTest allows as the shortest interval.
constexpr double kFlashSeconds = 0.1;

} // namespace

void UISignalConditioningForm::OnAwake()
{
    UIUpdatedForm::OnAwake();
    if (SignalConditionSlider)
        SignalConditionSlider->OnValueChanged.Add(
            Handler<void(float)>(this, &UISignalConditioningForm::OnSliderChanged));
    if (TxtValue) {
        TxtValue->OnValueChanged.Add(Handler<void(const std::string&)>(this, &UISignalConditioningForm::OnTextChanged));
        TxtValue->OnEndEdit.Add(Handler<void(const std::string&)>(this, &UISignalConditioningForm::OnEndEdit));
    }
}

// Both tests are stopped first because stopping removes the note-on listener, which would
// otherwise still point to this form after it is gone.
void UISignalConditioningForm::OnZeltoDestroy()
{
    StopCalibration();
    StopFlashTest();
    if (SignalConditionSlider)
        SignalConditionSlider->OnValueChanged.Remove(
            Handler<void(float)>(this, &UISignalConditioningForm::OnSliderChanged));
    if (TxtValue) {
        TxtValue->OnValueChanged.Remove(
            Handler<void(const std::string&)>(this, &UISignalConditioningForm::OnTextChanged));
        TxtValue->OnEndEdit.Remove(Handler<void(const std::string&)>(this, &UISignalConditioningForm::OnEndEdit));
    }
    UIUpdatedForm::OnZeltoDestroy();
}

void UISignalConditioningForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    auto* cache = CurrentCache();
    // The account's cached delay, or 0 without a cache, is shown as it is when there is no kit
    // manager; otherwise it is handed to InputDelayMs, whose answer is shown.
    const int32_t account = cache ? cache->MidiDelay : 0;
    DrumKitManager* kits = KitsOfDelay(Svc());
    delayValue = static_cast<float>(kits ? kits->InputDelayMs(account) : account);
    pictureOffsetValue = kits ? kits->PictureOffsetMs() : 0;
    ShowValue(delayValue);
    mFreshEdit = true;
    ShowPicture();
    M::SetActive(GoCalibrating.Get(), false);
    M::SetActive(ImgFlash.Get(), false);
}

void UISignalConditioningForm::ShowPicture()
{
    M::SetText(TxtPicture.Get(), "画面提前 " + std::to_string(pictureOffsetValue) + " 毫秒");
}

void UISignalConditioningForm::OnClose()
{
    StopCalibration();
    StopFlashTest();
    UIFormBase::OnClose();
}

void UISignalConditioningForm::ShowValue(float value)
{
    if (SignalConditionSlider) SignalConditionSlider->SetValue(value, false);
    // Set without notifying, so that OnTextChanged does not take the program's own text for
    // typing.
    if (TxtValue) TxtValue->SetTextWithoutNotify(NumberText(value));
}

void UISignalConditioningForm::OnSliderChanged(float value)
{
    // Whole milliseconds, cut toward zero: -12.7 becomes -12. The field's check accepts digits
    // only, so a fraction must not get into it.
    delayValue = std::trunc(value);
    if (TxtValue) TxtValue->SetTextWithoutNotify(NumberText(delayValue));
}

void UISignalConditioningForm::OnEndEdit(const std::string&)
{
    // The next change counts as the first one of a new edit and replaces the content.
    mFreshEdit = true;
    // A field left empty or holding only "-" shows the value the screen holds.
    if (TxtValue && !IsDelayText(TxtValue->GetText())) return Refuse();
    if (TxtValue && (TxtValue->GetText().empty() || TxtValue->GetText() == "-"))
        TxtValue->SetTextWithoutNotify(NumberText(delayValue));
}

// delayValue itself is left alone; it is the last good value and the field returns to it.
void UISignalConditioningForm::Refuse()
{
    if (TxtValue) TxtValue->SetTextWithoutNotify(NumberText(delayValue));
    if (Owner()) Owner()->OpenTipForm(kDelayTip, 1.5f);
}

void UISignalConditioningForm::OnTextChanged(const std::string& changed)
{
    std::string text = changed;
    // Only the first change after an edit was armed is cut down to what was typed. With 120 in the
    // field, typing 5 gives "1205", which becomes "5"; typing 0 after that gives "50" and is taken
    // as it stands.
    if (mFreshEdit) {
        mFreshEdit = false;
        text = Typed(changed, NumberText(delayValue));
        if (TxtValue && text != changed) TxtValue->SetTextWithoutNotify(text);
    }
    if (!IsDelayText(text)) return Refuse();
    // A number still being typed: delayValue and the slider keep their value until a digit
    // follows.
    if (text.empty() || text == "-") return;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // A run of digits too long for a double parses as infinity and is refused here, before the
    // limits are applied.
    if (end != text.c_str() + text.size() || !std::isfinite(parsed)) return Refuse();
    float number = static_cast<float>(parsed);
    if (number == delayValue) return;
    // Out of range is corrected, not refused: 2500 becomes 2000 in the field, the slider and
    // delayValue, with a tip.
    if (number > kLimit) {
        number = kLimit;
        if (Owner()) Owner()->OpenTipForm("输入值太大!", 1.f);
        if (TxtValue) TxtValue->SetTextWithoutNotify(NumberText(number));
    } else if (number < -kLimit) {
        number = -kLimit;
        if (Owner()) Owner()->OpenTipForm("输入值太小!", 1.f);
        if (TxtValue) TxtValue->SetTextWithoutNotify(NumberText(number));
    }
    if (SignalConditionSlider) SignalConditionSlider->SetValue(number, false);
    delayValue = number;
}

void UISignalConditioningForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnRecover") {
        // Changes the screen only; the stored delay stays until "BtnSave".
        delayValue = 0;
        ShowValue(0);
    } else if (go->Name == "BtnSave") {
        Save();
    } else if (go->Name == "BtnCalibrate") {
        // A second test must not start while one runs, since both use GoCalibrating,
        // TxtCalibration and mShownStrokes.
        if (!mCalibrating && !mFlashing) StartCalibration();
    } else if (go->Name == "BtnFlash") {
        if (!mCalibrating && !mFlashing) StartFlashTest();
    } else if (go->Name == "BtnTap") {
        // A tap on the screen stands for a drum stroke. Outside both tests it ends in
        // CalibrationStroke, which ignores it.
        if (mFlashing)
            FlashStroke(WorldNow());
        else
            CalibrationStroke();
    }
}

void UISignalConditioningForm::Save()
{
    // What the field shows is what is saved; a field that holds no number saves nothing.
    if (TxtValue) {
        const std::string& text = TxtValue->GetText();
        if (!IsDelayText(text) || text.empty() || text == "-") return Refuse();
        // Text that differs from the held value goes through OnTextChanged, so that its parsing
        // and limits apply before anything is stored.
        if (NumberText(delayValue) != text) OnTextChanged(text);
    }
    auto* cache = CurrentCache();
    // The cache and the kit take the value at once, without waiting for the server; only the
    // success tip depends on the reply.
    if (cache) cache->MidiDelay = static_cast<int32_t>(std::trunc(delayValue));
    MidiSettingSetProto proto;
    proto.UserId = practice::AccountId();
    proto.DelayValue = cache ? cache->MidiDelay : static_cast<int32_t>(delayValue);
    SaveKit();
    SendForReply<RetMidiSettingSetProto>(proto, this,
                                         [](UISignalConditioningForm& form, const RetMidiSettingSetProto&) {
                                             if (form.Svc().UI) form.Svc().UI->OpenTipForm("保存成功!", 1.f);
                                         });
}

void UISignalConditioningForm::StartCalibration()
{
    if (!Svc().Audio) return;
    // At least the strokes a calibration needs, and never clicks closer than a tenth of a second.
    ClickTrack track = MakeClickTrack(std::max(CalibrationClicks, static_cast<int>(CalibrationSettings{}.MinStrokes)),
                                      std::max(CalibrationInterval, 0.1f));
    // Decoded before any state changes, so a failure here leaves the form idle and the current
    // music playing.
    auto clip = AudioService::Get().Decode("calibration_clicks", track.Wav);
    if (!clip) {
        GameEntry::LogError("校准的节拍声不存在");
        return;
    }
    mClicks = track.Clicks;
    mStrokes.clear();
    // One interval beyond the last click, so that a late stroke on it still counts. With a last
    // click at 14.4 s and an interval of 0.6 s the run ends at 15.0 s.
    mEnd = track.Clicks.empty() ? 0 : track.Clicks.back() + CalibrationInterval;
    mCalibrating = true;
    mClicksStarted = false;
    // No stroke count equals SIZE_MAX, so the first update writes the text even at 0 strokes.
    mShownStrokes = SIZE_MAX;
    Svc().Audio->StopBGM();
    Svc().Audio->PlayBGM(clip);
    if (Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->AddEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                   &UISignalConditioningForm::OnNoteOn);
    M::SetActive(GoCalibrating.Get(), true);
}

void UISignalConditioningForm::StopCalibration()
{
    // Closing, destroying and finishing all come through here; the flag makes a repeated call do
    // nothing. mClicks and mStrokes are kept.
    if (!mCalibrating) return;
    mCalibrating = false;
    if (Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->RemoveEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                      &UISignalConditioningForm::OnNoteOn);
    if (Svc().Audio) Svc().Audio->StopBGM();
    M::SetActive(GoCalibrating.Get(), false);
}

void UISignalConditioningForm::OnNoteOn(const EventUserData& data)
{
    const BaseParams* params = data.Params();
    // The stamp is in World time, which the flash test uses directly. The calibration runs on the
    // music clock, so it gets the stroke's age instead: stamped 10.00 and handled at 10.03 is 0.03
    // s old, and with the music at 5.00 it is recorded at 4.97.
    const std::optional<double> at = params ? StrokeStamp::Get(params) : std::nullopt;
    if (mFlashing) {
        FlashStroke(at.value_or(WorldNow()));
        return;
    }
    // A soft stroke waits out the kit's crosstalk window before it arrives: it counts when played.
    CalibrationStroke(at ? std::max(WorldNow() - *at, 0.0) : 0.0);
}

double UISignalConditioningForm::WorldNow() const
{
    World* world = World::Current();
    return world ? world->GetClock().Now() : 0.0;
}

void UISignalConditioningForm::SaveKit()
{
    DrumKitManager* kits = KitsOfDelay(Svc());
    if (!kits) return;
    const std::string name = kits->Active();
    // Starts from the kit's present settings, so that all but the two offsets survive. Both are
    // written together: confirming a flash test also gives the kit the delay now on the screen.
    KitSettings settings = kits->Kit(name).Settings;
    settings.InputDelayMs = static_cast<int32_t>(std::trunc(delayValue));
    settings.PictureOffsetMs = pictureOffsetValue;
    kits->Apply(name, settings);
}

void UISignalConditioningForm::StartFlashTest()
{
    const int flashes = std::max(CalibrationClicks, static_cast<int>(CalibrationSettings{}.MinStrokes));
    const double interval = std::max(CalibrationInterval, 0.1f);
    // A second to get ready, then the flashes; no sound at all.
    const double first = WorldNow() + 1.0;
    // Started at 10.0 with an interval of 0.6, the flashes are due at 11.0, 11.6, 12.2 and so on.
    mFlashDue.clear();
    for (int i = 0; i < flashes; ++i) mFlashDue.push_back(first + i * interval);
    mFlashes.clear();
    mFlashStrokes.clear();
    mFlashing = true;
    mShownStrokes = SIZE_MAX;
    if (Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->AddEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                   &UISignalConditioningForm::OnNoteOn);
    M::SetActive(GoCalibrating.Get(), true);
    M::SetActive(ImgFlash.Get(), false);
}

void UISignalConditioningForm::StopFlashTest()
{
    if (!mFlashing) return;
    mFlashing = false;
    if (Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->RemoveEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                      &UISignalConditioningForm::OnNoteOn);
    M::SetActive(ImgFlash.Get(), false);
    M::SetActive(GoCalibrating.Get(), false);
}

void UISignalConditioningForm::FlashStroke(double at)
{
    // Strokes before the first flash have nothing to be compared with and are dropped.
    if (mFlashing && !mFlashes.empty()) mFlashStrokes.push_back(at);
}

void UISignalConditioningForm::StepFlashTest()
{
    const double now = WorldNow();
    // A flash is on the screen from the frame it is drawn in.
    if (mFlashes.size() < mFlashDue.size() && now >= mFlashDue[mFlashes.size()]) {
        // The size of mFlashes is also the index of the next due flash. The frame's time is
        // recorded, not the due time: a flash due at 11.000 but reached at 11.012 is stored as
        // 11.012, so frame delay does not count as the pupil's error.
        mFlashes.push_back(now);
        mFlashOff = now + kFlashSeconds;
        M::SetActive(ImgFlash.Get(), true);
    } else if (now >= mFlashOff) {
        M::SetActive(ImgFlash.Get(), false);
    }
    if (mShownStrokes != mFlashStrokes.size()) {
        mShownStrokes = mFlashStrokes.size();
        M::SetText(TxtCalibration.Get(),
                   "跟着闪光敲击：" + std::to_string(mFlashStrokes.size()) + "/" + std::to_string(mFlashDue.size()));
    }
    if (mFlashes.size() == mFlashDue.size() && now >= mFlashes.back() + CalibrationInterval) FinishFlashTest();
}

void UISignalConditioningForm::FinishFlashTest()
{
    const std::vector<double> flashes = mFlashes;
    const std::vector<double> strokes = mFlashStrokes;
    StopFlashTest();
    const CalibrationResult result = Calibrate(flashes, strokes);
    // The input delay held by the screen goes into the picture offset, so a changed delay calls
    // for a new flash test.
    const int32_t picture = PictureOffsetMs(result, static_cast<int32_t>(std::trunc(delayValue)));
    GameEntry::Log(LogCategory::NORMAL, "闪光测试：偏差 " + std::to_string(result.OffsetMs) + " ms，离散 " +
                                            std::to_string(result.SpreadMs) + " ms，画面提前 " +
                                            std::to_string(picture) + " ms");
    if (!Owner()) return;
    const std::string text = PictureOffsetText(result, picture);
    // Without a usable proposal the pupil only gets the explanation, and no offset changes.
    if (result.Result != CalibrationResult::Outcome::Proposed) {
        Owner()->OpenDialogForm(DialogFormType::Normal, text, "画面延迟");
        return;
    }
    Ref<UISignalConditioningForm> self(this);
    Owner()->OpenDialogForm(DialogFormType::Confirm, text, "画面延迟", [self, picture] {
        // The dialog can outlive the form; the Ref is checked when the pupil answers.
        if (!self) return;
        self->pictureOffsetValue = picture;
        self->ShowPicture();
        self->SaveKit();
        if (self->Owner()) self->Owner()->OpenTipForm("保存成功!", 1.f);
    });
}

void UISignalConditioningForm::CalibrationStroke(double ageSeconds)
{
    // Strokes count on the music clock, once the clicks play.
    if (!mCalibrating || !mClicksStarted) return;
    mStrokes.push_back(Svc().Audio->BgTime() - ageSeconds);
}

void UISignalConditioningForm::OnUpdate()
{
    if (mFlashing) StepFlashTest();
    if (!mCalibrating || !Svc().Audio) return;
    // A clock reading beyond the first click does not count as the start, so old music still at 30
    // s cannot start the run. Until mClicksStarted is set, strokes are ignored and the run cannot
    // finish.
    const double now = Svc().Audio->BgTime();
    // The clip's clock runs from 0 once it plays; before that the old music may still fade out.
    if (!mClicksStarted && Svc().Audio->IsBgPlaying() && now > 0 && now < mClicks.front()) mClicksStarted = true;
    if (mShownStrokes != mStrokes.size()) {
        mShownStrokes = mStrokes.size();
        M::SetText(TxtCalibration.Get(),
                   "跟着咔嗒声敲击：" + std::to_string(mStrokes.size()) + "/" + std::to_string(mClicks.size()));
    }
    if (mClicksStarted && (now >= mEnd || !Svc().Audio->IsBgPlaying())) FinishCalibration();
}

void UISignalConditioningForm::FinishCalibration()
{
    const std::vector<double> strokes = mStrokes;
    // Ends the run before the dialog opens, which also stops the sound; mClicks is still valid for
    // the comparison below.
    StopCalibration();
    const CalibrationResult result = Calibrate(mClicks, strokes);
    GameEntry::Log(LogCategory::NORMAL, "校准：偏差 " + std::to_string(result.OffsetMs) + " ms，离散 " +
                                            std::to_string(result.SpreadMs) + " ms，有效敲击 " +
                                            std::to_string(result.Kept));
    if (!Owner()) return;
    const std::string text = CalibrationText(result);
    if (result.Result != CalibrationResult::Outcome::Proposed) {
        Owner()->OpenDialogForm(DialogFormType::Normal, text, "校准");
        return;
    }
    Ref<UISignalConditioningForm> self(this);
    const int32_t delay = result.DelayMs;
    Owner()->OpenDialogForm(DialogFormType::Confirm, text, "校准", [self, delay] {
        if (!self) return;
        self->delayValue = static_cast<float>(delay);
        // Must come before Save, which reads the text field and not just delayValue.
        self->ShowValue(self->delayValue);
        self->Save();
    });
}

void UISignalConditioningForm::Register(ComponentRegistry& registry)
{
    // These two are bound by name beside the form's references; both tests apply their own lower
    // bounds to them when they start.
    registry.Register<UISignalConditioningForm>(
        "UISignalConditioningForm", UIFormFields<UISignalConditioningForm>()
                                        .Field("CalibrationClicks", &UISignalConditioningForm::CalibrationClicks)
                                        .Field("CalibrationInterval", &UISignalConditioningForm::CalibrationInterval));
}

} // namespace rp
