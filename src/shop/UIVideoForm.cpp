/*
 * Plays the tutorial video and keeps its play button, slider and time label in step with the
 * player. OnAwake hooks up the slider and the player's events once; each OnOpen then resets the
 * display, picks an address and opens it, and OnClose stops the player while the form lives on.
 * Player events hide the play button or raise the failure dialog, while OnUpdate polls position
 * and state each frame. mShowing gates both the polling and the dialog, so a closed screen does
 * neither.
 */
#include "shop/UIVideoForm.h"

#include "engine/Node.h"
#include "engine/tween/Tween.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "session/DataComponent.h"
#include "session/SysData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "util/TimeUtil.h"

#include <algorithm>

namespace rp {

std::string UIVideoForm::TimeText(float current, float total)
{
    return TimeUtil::ToTime(current) + "/" + TimeUtil::ToTime(total);
}

IVideoPlayer* UIVideoForm::Player()
{
    return MediaPlayer ? &MediaPlayer->Player() : nullptr;
}

void UIVideoForm::OnAwake()
{
    UIUpdatedForm::OnAwake();
    if (VideoSeekSliker) VideoSeekSliker->OnValueChanged.Add(Handler<void(float)>(this, &UIVideoForm::OnSeek));
    if (IVideoPlayer* player = Player()) {
        Ref<UIVideoForm> self(this);
        // The handler stays set across openings, so it tests self before each event;
        // OnBeforeDestroy takes it off again.
        player->SetEventHandler([self](VideoEvent event, const std::string& text) {
            if (self) self->OnPlayerEvent(event, text);
        });
    }
}

std::string UIVideoForm::VideoUrl()
{
    // The setting names one; else the asset server the launch announced has it.
    if (Svc().Http && !Svc().Http->TutorialVideoUrl.empty()) return Svc().Http->TutorialVideoUrl;
    if (SysData* sys = Svc().Data ? Svc().Data->Sys() : nullptr) {
        const std::string source = sys->CurrChannelConfig().SourceUrl.value_or("");
        // Adds the slash only where the source lacks one: "a" and "a/" both give
        // "a/video/tutorial.mp4".
        if (!source.empty()) return source + (source.back() == '/' ? "" : "/") + "video/tutorial.mp4";
    }
    return {};
}

// Matches fragments of the player's error text, plus the "no video URL" that OnOpen passes itself;
// other text gets the general message.
std::string UIVideoForm::FailureText(const std::string& playerError)
{
    if (playerError.find("unrecognized file format") != std::string::npos ||
        playerError.find("format") != std::string::npos)
        return "视频格式不受支持，请联系老师更换视频";
    if (playerError.find("loading failed") != std::string::npos ||
        playerError.find("no video URL") != std::string::npos)
        return "视频地址无法访问，请检查网络后重新打开";
    return "视频无法播放，请稍后重新打开";
}

void UIVideoForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    count = 0;
    // Set before the address is checked, because OnPlayerEvent shows no dialog for a form that is
    // not showing.
    mShowing = true;
    // No position gives second -1, so the first update with a loaded video rewrites the label.
    mShownSecond = -1;
    currentTime = totalTime = 0;
    MethodExtensionForScene::SetText(TxtTime.Get(), TimeText(0, 0));
    if (VideoSeekSliker) VideoSeekSliker->SetValue(0, false);
    const std::string url = VideoUrl();
    if (url.empty()) {
        OnPlayerEvent(VideoEvent::Error, "no video URL");
        return;
    }
    MethodExtensionForScene::SetActive(BtnStart.Get(), true);
    if (IVideoPlayer* player = Player()) player->Open(url, true);
}

void UIVideoForm::OnClose()
{
    // A closed screen stays cached: its video must not play on behind the next one.
    mShowing = false;
    if (IVideoPlayer* player = Player()) player->Close();
}

void UIVideoForm::OnPlayerEvent(VideoEvent event, const std::string& text)
{
    switch (event) {
        case VideoEvent::Started:
            MethodExtensionForScene::SetActive(BtnStart.Get(), false);
            break;
        case VideoEvent::Error: {
            GameEntry::LogError("教学视频无法播放: " + text);
            // A show tween running backwards counts as closing: the error is still logged, but no
            // dialog opens over a screen on its way out.
            const auto& tween = ShowTween();
            const bool closing = tween && tween->IsPlaying() && tween->IsBackwards();
            if (!Svc().UI || !mShowing || closing) break;
            Ref<UIVideoForm> self(this);
            // One button: a video that cannot play leaves nothing to do here.
            Svc().UI->OpenDialogForm(DialogFormType::Normal, FailureText(text), "提示", [self] {
                if (self && self->Owner()) self->Owner()->CloseUIForm(self.Get());
            });
            break;
        }
    }
}

void UIVideoForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    IVideoPlayer* player = Player();
    if (!player) return;
    if (go->Name == "BtnStart") {
        if (player->IsLoaded() && player->IsPaused()) {
            // At the end, playing again starts from the beginning.
            if (player->DurationMs() > 0 && player->CurrentMs() >= player->DurationMs() - kEndMs) player->Seek(0);
            player->Play();
            MethodExtensionForScene::SetActive(BtnStart.Get(), false);
        }
    } else if (go->Name == "BtnPause") {
        if (player->IsLoaded() && player->IsPlaying()) {
            player->Pause();
            MethodExtensionForScene::SetActive(BtnStart.Get(), true);
        }
    }
}

// value is the fraction of the whole length: 0.25 of a 120000 ms video seeks to 30000 ms. The hold
// makes OnUpdate leave the slider where the pupil put it.
void UIVideoForm::OnSeek(float value)
{
    mSeekHoldFrames = kSeekHoldFrames;
    if (IVideoPlayer* player = Player())
        player->Seek(static_cast<int64_t>(static_cast<double>(value) * static_cast<double>(player->DurationMs())));
}

void UIVideoForm::OnUpdate()
{
    // The label and the slider follow the player's position every frame.
    IVideoPlayer* player = Player();
    if (!mShowing || !player || !player->IsLoaded()) return;
    // The player stops by itself at the end of the video: the play button comes back.
    if (player->IsPaused() && BtnStart && !BtnStart->GetNode()->ActiveSelf())
        MethodExtensionForScene::SetActive(BtnStart.Get(), true);
    currentTime = static_cast<float>(player->CurrentMs()) / 1000.f;
    totalTime = static_cast<float>(player->DurationMs()) / 1000.f;
    // A seek the pupil is making is left alone for a moment, so the slider does not fight the drag.
    if (mSeekHoldFrames > 0) --mSeekHoldFrames;
    // The count drops before this test, so a hold of 30 skips 29 updates and the 30th moves the
    // slider again. A total of 0 is kept out of the division.
    if (VideoSeekSliker && totalTime > 0 && mSeekHoldFrames == 0)
        VideoSeekSliker->SetValue(std::clamp(currentTime / totalTime, 0.f, 1.f), false);
    const int32_t second = static_cast<int32_t>(currentTime);
    // The text is rebuilt only when a whole second changes: 12.4 s and 12.9 s both count as 12.
    if (second == mShownSecond && static_cast<int32_t>(totalTime) == mShownTotal) return;
    mShownSecond = second;
    mShownTotal = static_cast<int32_t>(totalTime);
    MethodExtensionForScene::SetText(TxtTime.Get(), TimeText(currentTime, totalTime));
}

void UIVideoForm::OnBeforeDestroy()
{
    // The handler is rebuilt here to find its equal, so object and method must match those given
    // in OnAwake.
    if (VideoSeekSliker) VideoSeekSliker->OnValueChanged.Remove(Handler<void(float)>(this, &UIVideoForm::OnSeek));
    if (IVideoPlayer* player = MediaPlayer ? &MediaPlayer->Player() : nullptr) player->SetEventHandler(nullptr);
}

void UIVideoForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIVideoForm>("UIVideoForm", UIFormFields<UIVideoForm>());
}

} // namespace rp
