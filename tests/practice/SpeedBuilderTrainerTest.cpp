// The trainer's speed builder in the whole app: set on the settings screen, each new tempo
// written to the sim pad at a bar line, the pad's beats following it, the exercise going on.

#include "PracticeApp.h"

#include "device/BluetoothComponent.h"
#include "device/pad/PadPeripheral.h"
#include "device/pad/PadSimulator.h"
#include "practice/MetronomeFormType.h"
#include "practice/PracticeSession.h"
#include "practice/UIMetronomeForm.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "ui/UIFormId.h"

#include <cmath>
#include <optional>
#include <vector>

namespace rp::test {
namespace {

class SpeedBuilderTrainerTest : public PracticeApp {
protected:
    UIMetronomeForm* OpenFreePractice()
    {
        Open(UIFormId::UIMetronome, &practice::TrainerParams(static_cast<int32_t>(MetronomeFormType::Metronome)));
        return OpenForm<UIMetronomeForm>(UIFormId::UIMetronome);
    }

    void ClickTimes(const std::string& button, int times)
    {
        for (int i = 0; i < times; ++i) {
            Click("UIMetronomeSettingForm/Panel/GoBuilder/" + button);
            Step(0.1f);
        }
    }
};

struct Beat {
    double At;
    int64_t Bar;
    int32_t PadBpm;
    std::string Shown;
    int32_t Missed;
};

TEST_F(SpeedBuilderTrainerTest, EachNewTempoGoesToThePadAtABarLineAndItsBeatsFollow)
{
    GameEntry::Data->Cache()->Meter = Meter::TwoFour;
    ConnectPad();
    PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
    UIMetronomeForm* form = OpenFreePractice();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return pad.Running() && form->isStart; }, 2.f));
    EXPECT_FALSE(IsActive("UIMetronomeForm/TxtBuilder")) << "no builder line while it is off";

    // The builder: 60, 10 faster every 2 bars, up to 80. The steppers replace the slider.
    Click("UIMetronomeForm/BtnEditor");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    Step(0.5f);
    EXPECT_FALSE(IsActive("UIMetronomeSettingForm/Panel/GoBuilder"));
    Click("UIMetronomeSettingForm/Panel/TgSpeedBuilder");
    Step(0.2f);
    EXPECT_TRUE(IsActive("UIMetronomeSettingForm/Panel/GoBuilder"));
    EXPECT_FALSE(IsActive("UIMetronomeSettingForm/Panel/Tempo/SlBpm"));
    ClickTimes("CellStep/BtnBuilderStepUp", 5);
    ClickTimes("CellBars/BtnBuilderBarsDown", 2);
    // A new start is played at once, as the slider's tempo is.
    ClickTimes("CellStart/BtnBuilderStartDown", 1);
    ASSERT_TRUE(StepUntil([&] { return pad.Bpm() == 55; }, 2.f));
    ClickTimes("CellStart/BtnBuilderStartUp", 1);
    ASSERT_TRUE(StepUntil([&] { return pad.Bpm() == 60; }, 2.f));
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/GoBuilder/CellStep/TxtBuilderStep"), "10");
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/GoBuilder/CellBars/TxtBuilderBars"), "2");
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/GoBuilder/CellTarget/TxtBuilderTarget"), "80");
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/GoBuilder/TxtBuilderHint"),
              "开始练习后从 60 起每 2 小节加快 10，到 80 为止");
    Click("UIMetronomeSettingForm/Panel/Buttons/BtnStart");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    EXPECT_EQ(TextOf("UIMetronomeForm/TxtBuilder"), "从 60 起每 2 小节加快 10，到 80 为止");
    Click("UIMetronomeForm/Buttons/GoStart/BtnStart");
    ASSERT_TRUE(StepUntil([&] { return pad.Running() && form->isStart; }, 1.f));
    const float startedAt = form->currTime;

    // Every beat the trainer hears: when, in which bar, what the pad plays and the screen shows.
    std::vector<Beat> beats;
    std::optional<double> last;
    std::string atSecondStep;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (form->Clicks().LastClick() != last) {
                last = form->Clicks().LastClick();
                beats.push_back(
                    {*last, form->Bar(), pad.Bpm(), TextOf("UIMetronomeForm/InfoBpm/TxtBpm"), form->Miss()});
                if (form->Bar() == 2 && atSecondStep.empty()) atSecondStep = TextOf("UIMetronomeForm/TxtBuilder");
            }
            return form->Bar() >= 6;
        },
        15.f));
    ASSERT_GE(beats.size(), 12u);
    const int32_t tempoOfBar[] = {60, 60, 70, 70, 80, 80, 80};
    for (size_t i = 0; i + 1 < beats.size(); ++i) {
        const double expected = 60.0 / tempoOfBar[beats[i].Bar];
        EXPECT_NEAR(beats[i + 1].At - beats[i].At, expected, 0.02)
            << "beat " << i << " of bar " << beats[i].Bar << ": the pad plays each bar at its tempo from its line";
        EXPECT_GE(beats[i + 1].Missed, beats[i].Missed) << "the exercise goes on: its totals are kept";
    }
    // Two beats a bar; the pad takes each tempo within a frame or two of its bar line.
    for (size_t i = 2; i < beats.size(); i += 2) EXPECT_EQ(beats[i].Bar, beats[i - 2].Bar + 1) << i;
    for (size_t i = 0; i < beats.size(); ++i)
        if (i % 2 == 1) EXPECT_EQ(beats[i].PadBpm, tempoOfBar[beats[i].Bar]) << i;
    EXPECT_EQ(beats.back().Shown, "80");
    EXPECT_EQ(atSecondStep, "跟住 70：第 5 小节起加快到 80，目标 80");
    EXPECT_EQ(TextOf("UIMetronomeForm/TxtBuilder"), "已到目标 80 拍/分钟：保持稳定，继续敲");
    EXPECT_GT(form->currTime - startedAt, beats.back().At - beats.front().At - 0.1) << "the clock never restarted";
    EXPECT_GT(form->Miss(), 10) << "no stroke was played";

    // Kept with the other settings: the next exercise opens at the builder's start again.
    GameEntry::UI->CloseUIForm(form);
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronome); }, 2.f));
    form = OpenFreePractice();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return pad.Running() && pad.Bpm() == 60; }, 2.f));
    const SpeedBuilder& kept = GameEntry::Data->Cache()->Builder;
    EXPECT_TRUE(kept.On);
    EXPECT_EQ(kept.Step, 10);
    EXPECT_EQ(kept.EveryBars, 2);
}

} // namespace
} // namespace rp::test
