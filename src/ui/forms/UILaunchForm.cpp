/*
 * Shows the launch progress and offers retry or exit when the launch fails. The form is driven by
 * events: OnInit subscribes to the launch error and the three preload steps, whose handlers update
 * the tip, the bar and the buttons. Retry goes the other way, as a LaunchRetry event. When
 * preloading completes the form closes and destroys itself, and OnBeforeDestroy takes the
 * subscriptions back.
 */
#include "ui/forms/UILaunchForm.h"

#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "ui/UIComponent.h"
#include "ui/forms/LaunchFailure.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <cstdio>

namespace rp {

void UILaunchForm::OnInit(BaseParams*)
{
    ShowButtons(false);
    if (sbLoading) sbLoading->SetFillAmount(0);
    // Without the event hub the form still shows, but mListening is not set, so there is nothing
    // to remove later.
    if (!GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    CommonEvent* events = GameEntry::Event->CommonEvent;
    events->AddEventListener(SysEventId::LaunchError, this, &UILaunchForm::OnLaunchError);
    events->AddEventListener(SysEventId::PreloadBegin, this, &UILaunchForm::OnPreloadBegin);
    events->AddEventListener(SysEventId::PreloadUpdate, this, &UILaunchForm::OnPreloadUpdate);
    events->AddEventListener(SysEventId::PreloadComplete, this, &UILaunchForm::OnPreloadComplete);
    mListening = true;
}

// Each removal mirrors an addition in OnInit, so a new listener needs a line in both. Otherwise
// the hub would keep a handler bound to a destroyed form.
void UILaunchForm::OnBeforeDestroy()
{
    if (!mListening || !GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    CommonEvent* events = GameEntry::Event->CommonEvent;
    events->RemoveEventListenr(SysEventId::LaunchError, this, &UILaunchForm::OnLaunchError);
    events->RemoveEventListenr(SysEventId::PreloadBegin, this, &UILaunchForm::OnPreloadBegin);
    events->RemoveEventListenr(SysEventId::PreloadUpdate, this, &UILaunchForm::OnPreloadUpdate);
    events->RemoveEventListenr(SysEventId::PreloadComplete, this, &UILaunchForm::OnPreloadComplete);
    mListening = false;
}

void UILaunchForm::OnLaunchError(const EventUserData& data)
{
    const BaseParams* p = data.Params();
    // An event without parameters counts as Unreachable. The cast does not check the number; an
    // unknown one ends in the general text of LaunchFailureText.
    const LaunchFailure cause = p ? static_cast<LaunchFailure>(p->IntParam1) : LaunchFailure::Unreachable;
    MethodExtensionForScene::SetText(TxtTip.Get(), LaunchFailureText(cause));
    ShowButtons(true);
}

void UILaunchForm::ShowButtons(bool shown)
{
    if (BtnExit && BtnExit->GetNode()) BtnExit->GetNode()->SetActive(shown);
    if (BtnRetry && BtnRetry->GetNode()) BtnRetry->GetNode()->SetActive(shown);
}

void UILaunchForm::OnPreloadBegin(const EventUserData&)
{
    MethodExtensionForScene::SetText(TxtTip.Get(), "资源加载中...");
}

void UILaunchForm::OnPreloadUpdate(const EventUserData& data)
{
    const BaseParams* p = data.Params();
    // The value runs on a scale of 100: 42.6 gives the text 43% and a fill of 0.426. Missing
    // parameters count as 0.
    const float percent = p ? p->FloatParam1 : 0.f;
    char number[32];
    std::snprintf(number, sizeof number, "%.0f", static_cast<double>(percent));
    MethodExtensionForScene::SetText(TxtTip.Get(), std::string("正在加载资源 ") + number + "%");
    if (sbLoading) sbLoading->SetFillAmount(percent / 100.f);
}

void UILaunchForm::OnPreloadComplete(const EventUserData&)
{
    // Give the group's layer slot back before the form goes.
    if (Owner()) Owner()->Manager().CloseForm(this);
    // Last step, as the node takes this form with it; nothing here may touch members afterwards.
    Node::Destroy(GetNode());
}

void UILaunchForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    // Buttons are told apart by node name, so renaming a node in the scene disconnects its button.
    if (go && go->Name == "BtnRetry") {
        // Buttons and tip change before the dispatch, so that an error raised during it can show
        // its own text and bring the buttons back. Hiding them also prevents a second retry while
        // one is running.
        ShowButtons(false);
        MethodExtensionForScene::SetText(TxtTip.Get(), "正在重新连接服务器…");
        if (GameEntry::Event && GameEntry::Event->CommonEvent)
            GameEntry::Event->CommonEvent->Dispatch(SysEventId::LaunchRetry);
    } else if (go && go->Name == "BtnExit") {
        // Quitting is a callable set from outside; when it is unset the click is logged and the
        // form stays.
        if (QuitApplication)
            QuitApplication();
        else
            GameEntry::LogError("no way to quit the app");
    }
}

} // namespace rp
