#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/IUpdateComponent.h"
#include "platform/video/IVideoPlayer.h"
#include "shop/MediaPlayer.h"
#include "ui/UIFormBase.h"

#include <string>

namespace rp {

class ComponentRegistry;

// The tutorial video: plays the video address of the app's settings, with play, pause, a seek
// slider and a time label refreshed about every two seconds while it plays.
class UIVideoForm : public UIFormBase, public IUpdateComponent {
public:
    RP_REFS((rp::MediaPlayer, MediaPlayer), (Slider, VideoSeekSliker), (Button, BtnStart), (Text, TxtTime))
    float currentTime = 0;
    float totalTime = 0;
    int count = 0;

    // Frames between two refreshes of the time label, less one.
    static constexpr int kLabelFrames = 120;

    static void Register(ComponentRegistry& registry);

    void OnAwake() override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnUpdate() override;
    void OnBeforeDestroy() override;

    // "mm:ss/mm:ss".
    static std::string TimeText(float current, float total);

private:
    void OnSeek(float value);
    void OnPlayerEvent(VideoEvent event, const std::string& text);
    IVideoPlayer* Player();

    bool mRegistered = false;
    // A load that fails once the screen is closing is not the pupil's concern any more.
    bool mShowing = false;
};

} // namespace rp
