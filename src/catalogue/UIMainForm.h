#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseParams.h"
#include "ui/UIFormBase.h"

#include <cstdint>

namespace rp {

class ComponentRegistry;
class EventUserData;

// The home screen: the pupil's name, id, head picture, background and pet, the badge of attached
// MIDI instruments, one button per feature, and the update question when a newer build is out.
class UIMainForm : public UIFormBase {
public:
    RP_REFS((Text, TxtNick), (Text, TxtId), (Image, ImgHead), (Image, ImgBg), (Image, ImgPet), (Image, ImgCorner),
            (Text, TxtNumber), (Image, BtnQuit))

    static constexpr const char* kUpdateAsk = "系统检测到有新版本上线，请更新";
    static constexpr const char* kQuitAsk = "确定要退出游戏吗？";

    static void Register(ComponentRegistry& registry);
    // The menu in the gallery, with a sample pupil.
    static void AddGallery();

    void OnInit(BaseParams* userData) override;
    void OnOpen(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override;

    // The form a button opens (-1: none), with the metronome mode for the metronome.
    static int32_t FormOf(const std::string& button);

private:
    void RefreshUser();
    void RefreshBadge();
    void FetchDelay();
    void CheckVersion();
    void OnUserSetting(const EventUserData& data);
    void OnMidiCount(const EventUserData& data);

    bool mListening = false;
    // The account the name and pictures show: a new log-on on the cached form refreshes them.
    int32_t mShownUserId = -1;
    // The metronome's mode; the metronome form reads it while this form lives.
    BaseParams mMetronomeParams;
};

} // namespace rp
