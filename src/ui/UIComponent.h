#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/BaseAction.h"
#include "framework/PoolLease.h"
#include "framework/ZeltoBaseComponent.h"
#include "ui/DialogFormType.h"
#include "ui/UIGroup.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rp {

class BaseParams;
class UIFormBase;

// GameEntry::UI: opens, closes, hides and layers the forms, and shows the tip and dialog forms.
class UIComponent : public ZeltoBaseComponent {
public:
    UIComponent();
    ~UIComponent() override;

    // Settings of the scene.
    int32_t StandardWidth = 720;
    int32_t StandardHeight = 1280;
    RP_REFS((Canvas, UIRootCanvas), (CanvasScaler, UIRootCanvasScaler))
    std::vector<UIGroup> UIGroups;
    AnimationCurve UIAnimCurveNormal = AnimationCurve::Linear();
    AnimationCurve UIAnimCurveDap = AnimationCurve::Linear();
    // Read by nothing; kept as settings of the scene.
    int32_t ClearInterval = 120;
    int32_t UIExpire = 120;
    int32_t UIPoolMaxCount = 5;
    // The form shown from the first frame (the launch form): its id, template and group stand in
    // for its form-table row, since the tables load later. An id below 0 shows none.
    int32_t StartFormId = -1;
    std::string StartFormName;
    uint8_t StartFormGroup = 1;
    // Seconds the tips of failed web requests stay.
    float WebTipSeconds = 1.5f;

    void OpenUIForm(int32_t formId, BaseParams* userData = nullptr);
    void OpenUIForm(int32_t formId, BaseParams* userData, BaseAction<UIFormBase*> onOpen);
    void CloseUIForm(UIFormBase* formBase);
    // Closes with the show style and runs onClosed once the form is closed.
    void CloseUIForm(UIFormBase* formBase, BaseAction<> onClosed);
    void CloseUIForm(int32_t formId, BaseParams* userData = nullptr);
    void HideUIForm(int32_t formId, BaseParams* userData = nullptr);
    void CloseAllForm();
    void SetSortingOrder(UIFormBase* formBase, bool isAdd);
    const UIGroup* GetUIGroup(uint8_t id) const;

    void OpenTipForm(const std::string& content, float alive = 1.f, BaseAction<> onComplete = nullptr);
    void OpenTipFormBySysCode(int32_t sysCode, float alive = 1.f, BaseAction<> onComplete = nullptr);
    void OpenDialogForm(DialogFormType dialogFormType, const std::string& content, const std::string& title = {},
                        BaseAction<> onConfirm = nullptr, BaseAction<> onCancel = nullptr);
    void OpenDialogFormBySysCode(int32_t sysCode, DialogFormType dialogFormType, BaseAction<> onConfirm = nullptr,
                                 BaseAction<> onCancel = nullptr);

    // The network-wait form around web requests: onOpened runs once the form shows (or at once
    // when it cannot be shown, so that no request waits for ever).
    void OpenNetLoading(std::function<void()> onOpened);
    void CloseNetLoading();

    void NormalFormCanvasScaler();
    void FullFormCanvasScaler();
    void LoadingFormCanvasScaler();
    float StandardScreen() const { return mStandardScreen; }
    float CurrScreen() const { return mCurrScreen; }
    // Screen size used for the matching rules; taken from the UI output when not set.
    void SetScreenSize(float width, float height);

    UIManager& Manager() { return *mUIManager; }
    UILayer& Layer() { return mUILayer; }

    // Ids of the forms asked for so far through OpenUIForm and the tip, dialog and wait calls, in
    // order (the start form is not among them).
    const std::vector<int32_t>& RequestedForms() const { return mRequestedForms; }

    void OnAwake() override;
    void OnStart() override;
    void ShutDown() override;

private:
    // Keeps the record as the user data of the form until that form is opened again.
    BaseParams* Own(int32_t formId, PoolLease<BaseParams> params);
    void RunNetLoadingWaiters();
    void MeasureScreen();

    std::unique_ptr<UIManager> mUIManager;
    UILayer mUILayer;
    std::map<uint8_t, UIGroup> mUIGroupDict;
    float mStandardScreen = 720.f / 1280.f;
    float mCurrScreen = 720.f / 1280.f;
    bool mScreenSet = false;
    std::vector<int32_t> mRequestedForms;
    std::map<int32_t, PoolLease<BaseParams>> mOwnedParams;
    std::vector<std::function<void()>> mNetLoadingWaiters;
    bool mHooksInstalled = false;
};

} // namespace rp
