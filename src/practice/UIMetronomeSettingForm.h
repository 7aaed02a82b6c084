#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/EventDispatcher.h"
#include "platform/ble/BleEnums.h"
#include "session/SpeedBuilder.h"
#include "ui/UIUpdatedForm.h"
#include "ui/widgets/TabControl.h"

#include <cstdint>
#include <vector>

namespace rp {

class ComponentRegistry;

// The trainer's settings: meter and figure tabs and the tempo slider in steps of 10; every change
// is written to the pad at once and "BtnClose" writes back what the screen opened with. Without
// a connected pad the choice goes to the session cache directly (the trainer writes it to the pad
// when it opens) and the screen says that no pad is connected. The speed builder's switch puts
// its four steppers (start, target, step, bars) where the slider was; while it is on the pad
// plays the builder's start.
class UIMetronomeSettingForm : public UIUpdatedForm {
public:
    RP_REFS((Slider, SlBpm), (Text, TxtBpm), (TabControl, TCMeter), (TabControl, TCNote), (Node, GoDisconnected),
            (Toggle, TgSpeedBuilder), (Node, GoBuilder), (Text, TxtBuilderStart), (Text, TxtBuilderTarget),
            (Text, TxtBuilderStep), (Text, TxtBuilderBars), (Text, TxtBuilderHint))
    // Beyond the pad's own fields: the "not connected" line and the speed builder.

    int32_t mMeter = 1, mNote = 1, mBpm = 60;
    int32_t tmpMeter = 1, tmpNote = 1, tmpBpm = 60;
    // The builder as the screen opened with it, restored by "BtnClose".
    SpeedBuilder tmpBuilder;

    static void Register(ComponentRegistry& registry);

    void OnAwake() override;
    void OnUpdate() override;
    void OnInit(BaseParams* userData) override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;

protected:
    void OnZeltoDestroy() override;

private:
    void OnBpmChanged(float value);
    void OnBuilderSwitch(bool on);
    // A stepper of the builder by its button's name; false for any other button.
    bool StepBuilder(const std::string& name);
    void ShowBuilder();
    // The tempo the pad is to play: the builder's start while it is on, else the slider's.
    int32_t PlayBpm() const;
    void OnTab(const std::string& name);
    void Write(int32_t meter, int32_t note, int32_t bpm);
    void ShowCache();
    void OnSettingFrame(const std::vector<uint8_t>* frame);
    void OnControlFrame(const std::vector<uint8_t>* frame);
    void Listen(Listening listening);

    bool mListening = false;
};

} // namespace rp
