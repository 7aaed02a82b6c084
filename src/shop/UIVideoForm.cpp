#include "shop/UIVideoForm.h"

#include "engine/Node.h"
#include "engine/tween/Tween.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "util/TimeUtil.h"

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
    GameEntry::RegisterUpdateComponent(this);
    mRegistered = true;
    if (VideoSeekSliker) VideoSeekSliker->OnValueChanged.Add(Handler<void(float)>(this, &UIVideoForm::OnSeek));
    if (IVideoPlayer* player = Player()) {
        Ref<UIVideoForm> self(this);
        player->SetEventHandler([self](VideoEvent event, const std::string& text) {
            if (self) self->OnPlayerEvent(event, text);
        });
    }
}

void UIVideoForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    count = 0;
    mShowing = true;
    const std::string url = Svc().Http ? Svc().Http->TutorialVideoUrl : std::string();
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
            const auto& tween = ShowTween();
            const bool closing = tween && tween->IsPlaying() && tween->IsBackwards();
            if (!Svc().UI || !mShowing || closing) break;
            Ref<UIVideoForm> self(this);
            Svc().UI->OpenDialogForm(DialogFormType::Confirm, "Error", "提示", [self] {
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

void UIVideoForm::OnSeek(float value)
{
    if (IVideoPlayer* player = Player())
        player->Seek(static_cast<int64_t>(static_cast<double>(value) * static_cast<double>(player->DurationMs())));
}

void UIVideoForm::OnUpdate()
{
    if (count <= kLabelFrames) {
        ++count;
        return;
    }
    count = 0;
    IVideoPlayer* player = Player();
    if (!player || !player->IsLoaded() || !player->IsPlaying()) return;
    currentTime = static_cast<float>(player->CurrentMs()) / 1000.f;
    totalTime = static_cast<float>(player->DurationMs()) / 1000.f;
    MethodExtensionForScene::SetText(TxtTime.Get(), TimeText(currentTime, totalTime));
}

void UIVideoForm::OnBeforeDestroy()
{
    if (mRegistered) {
        GameEntry::RemoveUpdateComponent(this);
        mRegistered = false;
    }
    if (VideoSeekSliker) VideoSeekSliker->OnValueChanged.Remove(Handler<void(float)>(this, &UIVideoForm::OnSeek));
    if (IVideoPlayer* player = MediaPlayer ? &MediaPlayer->Player() : nullptr) player->SetEventHandler(nullptr);
}

void UIVideoForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIVideoForm>("UIVideoForm", UIFormFields<UIVideoForm>());
}

} // namespace rp
