#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/video/IVideoPlayer.h"
#include "shop/MediaPlayer.h"
#include "ui/UIUpdatedForm.h"

#include <string>

namespace rp {

class ComponentRegistry;

// The tutorial video: plays the video address of the app's settings (else the tutorial on the
// asset server the launch announced), with play, pause, and a seek slider and a time label that
// follow the player's position.
class UIVideoForm : public UIUpdatedForm {
public:
    RP_REFS((rp::MediaPlayer, MediaPlayer), (Slider, VideoSeekSliker), (Button, BtnStart), (Text, TxtTime))
    float currentTime = 0;
    float totalTime = 0;
    int count = 0;

    // Frames after a seek in which the slider is not moved by the player's position.
    static constexpr int kSeekHoldFrames = 30;
    static constexpr int64_t kEndMs = 250; // this near the end, play starts again from the beginning

    static void Register(ComponentRegistry& registry);

    void OnAwake() override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnUpdate() override;
    void OnBeforeDestroy() override;

    // "mm:ss/mm:ss".
    static std::string TimeText(float current, float total);
    // The video to play: the setting, else "<SourceUrl>video/tutorial.mp4".
    std::string VideoUrl();
    // What the pupil reads when the player fails, by the player's error.
    static std::string FailureText(const std::string& playerError);

private:
    void OnSeek(float value);
    void OnPlayerEvent(VideoEvent event, const std::string& text);
    IVideoPlayer* Player();

    // A load that fails once the screen is closing is not the pupil's concern any more.
    bool mShowing = false;
    int32_t mShownSecond = -1;
    int32_t mShownTotal = -1;
    int mSeekHoldFrames = 0;
};

} // namespace rp
