#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/EventUserData.h"
#include "practice/LatencyCalibration.h"
#include "ui/UIUpdatedForm.h"

#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;

// The input delay: a slider and a text field kept in step, reset, and save (the session cache's
// MidiDelay, and the server). "校准" measures it: the app plays clicks on the audio clock, the
// pupil strikes along (MIDI note-ons or taps on the screen), and the delay that lines the strokes
// up with the clicks is proposed; it is applied only when the pupil confirms.
class UISignalConditioningForm : public UIUpdatedForm {
public:
    // The calibration's part of the screen; the picture offset's text and the flash test's flash.
    RP_REFS((Slider, SignalConditionSlider), (InputField, TxtValue), (Node, GoCalibrating), (Text, TxtCalibration),
            (Text, TxtPicture), (Node, ImgFlash))
    float delayValue = 0;

    // Clicks of a calibration: how many and how far apart (seconds); the flash test's flashes too.
    int CalibrationClicks = 24;
    float CalibrationInterval = 0.6f;
    // The picture offset of the kit played last, which the flash test measures.
    int32_t pictureOffsetValue = 0;

    static void Register(ComponentRegistry& registry);

    void OnAwake() override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnUpdate() override;

    bool Calibrating() const { return mCalibrating; }
    // The clicks of the running (or last) calibration, seconds on the music clock.
    const std::vector<double>& Clicks() const { return mClicks; }
    // A stroke of the calibration, played `ageSeconds` ago.
    void CalibrationStroke(double ageSeconds = 0);
    bool FlashTesting() const { return mFlashing; }
    // The flashes shown so far, seconds on the World's clock.
    const std::vector<double>& Flashes() const { return mFlashes; }
    // A tap of the flash test at `at` (seconds on the World's clock).
    void FlashStroke(double at);

protected:
    void OnZeltoDestroy() override;

private:
    void OnEndEdit(const std::string& text);
    // Back to the value the screen holds, with a tip saying what the field takes.
    void Refuse();
    void OnSliderChanged(float value);
    void OnTextChanged(const std::string& text);
    void ShowValue(float value);
    void Save();
    void StartCalibration();
    void FinishCalibration();
    void StopCalibration();
    void OnNoteOn(const EventUserData& data);
    void StartFlashTest();
    void StepFlashTest();
    void FinishFlashTest();
    void StopFlashTest();
    void ShowPicture();
    void SaveKit();
    double WorldNow() const;

    bool mCalibrating = false;
    // The field's content is replaced by what is typed first after it was focused.
    bool mFreshEdit = true;
    bool mClicksStarted = false;
    std::vector<double> mClicks;
    std::vector<double> mStrokes;
    double mEnd = 0;
    size_t mShownStrokes = SIZE_MAX;
    bool mFlashing = false;
    std::vector<double> mFlashDue;
    std::vector<double> mFlashes;
    std::vector<double> mFlashStrokes;
    double mFlashOff = 0;
};

} // namespace rp
