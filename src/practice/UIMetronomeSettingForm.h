#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/IUpdateComponent.h"
#include "platform/ble/BleEnums.h"
#include "ui/UIFormBase.h"
#include "ui/widgets/TabControl.h"

#include <cstdint>
#include <vector>

namespace rp {

class ComponentRegistry;

// The trainer's settings: meter and figure tabs and the tempo slider in steps of 10; every change
// is written to the pad at once and "BtnClose" writes back what the screen opened with. Without
// a connected pad the choice goes to the session cache directly (the trainer writes it to the pad
// when it opens) and the screen says that no pad is connected.
class UIMetronomeSettingForm : public UIFormBase, public IUpdateComponent {
public:
    RP_REFS((Slider, SlBpm), (Text, TxtBpm), (TabControl, TCMeter), (TabControl, TCNote), (Node, GoDisconnected))
    // Beyond the pad's own fields: the "not connected" line.

    int32_t mMeter = 1, mNote = 1, mBpm = 60;
    int32_t tmpMeter = 1, tmpNote = 1, tmpBpm = 60;

    static void Register(ComponentRegistry& registry);

    int32_t InstanceId() const override { return GetInstanceID(); }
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
    void OnTab(const std::string& name);
    void Write(int32_t meter, int32_t note, int32_t bpm);
    void ShowCache();
    void OnSettingFrame(const std::vector<uint8_t>* frame);
    void OnControlFrame(const std::vector<uint8_t>* frame);
    void Listen(bool on);

    bool mListening = false;
};

} // namespace rp
