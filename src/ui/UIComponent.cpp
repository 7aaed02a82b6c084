/*
 * Takes requests to open and close UI forms and passes them to the UIManager, adding parameter
 * records, the one-at-a-time rule for tips and dialogs, and a queue for the network loading form.
 * OnAwake builds the group map before OnStart measures the screen, installs callbacks in RetValue
 * and the HTTP component, and opens the start form. ShutDown takes those callbacks out again.
 * Parameter records stay in mOwnedParams, one per form id, while forms use them through plain
 * pointers.
 */
#include "ui/UIComponent.h"

#include "engine/Node.h"
#include "engine/ui/UISystem.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/HttpComponent.h"
#include "network/replies/RetValue.h"
#include "session/DataComponent.h"
#include "session/SysData.h"
#include "ui/UIFormBase.h"
#include "ui/UIFormId.h"

namespace rp {

UIComponent::UIComponent() : mUIManager(std::make_unique<UIManager>(*this)) {}

UIComponent::~UIComponent() = default;

void UIComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    // The casts come before the division to keep the fraction: 1920 by 1080 gives about 1.78, not
    // 1.
    mStandardScreen =
        StandardHeight != 0 ? static_cast<float>(StandardWidth) / static_cast<float>(StandardHeight) : 0.f;
    mUIGroupDict.clear();
    // Works on a copy, so a container found by path is stored only in the map. A group without one
    // is logged but still added, and a repeated id replaces the earlier entry.
    for (UIGroup group : UIGroups) {
        if (!group.Group && !group.GroupPath.empty()) group.Group = GetNode()->Find(group.GroupPath);
        if (!group.Group)
            GameEntry::LogError("UI group " + std::to_string(group.Id) + " has no container " + group.GroupPath);
        mUIGroupDict[group.Id] = group;
    }
    mUILayer.Init(mUIGroupDict);
}

void UIComponent::OnStart()
{
    // The scaler setting below depends on the ratio measured here.
    MeasureScreen();
    NormalFormCanvasScaler();
    // These callbacks capture this component, so they must be removed in ShutDown before it goes
    // away.
    RetValue::OpenTipForm = [this](const std::string& text) { OpenTipForm(text, WebTipSeconds); };
    RetValue::OpenTipFormBySysCode = [this](int32_t code) { OpenTipFormBySysCode(code, WebTipSeconds); };
    if (GameEntry::Http) {
        GameEntry::Http->OpenNetLoading = [this](std::function<void()> onOpened) {
            OpenNetLoading(std::move(onOpened));
        };
        GameEntry::Http->CloseNetLoading = [this] { CloseNetLoading(); };
    }
    mHooksInstalled = true;
    // The start form's row is made from this component's own settings and handed to the manager
    // before opening. A negative id or an empty name means no start form.
    if (StartFormId >= 0 && !StartFormName.empty()) {
        Sys_UIFormEntity row;
        row.Id = StartFormId;
        row.Name = StartFormName;
        row.UIGroupId = StartFormGroup;
        mUIManager->AddEarlyRow(row);
        mUIManager->OpenUIFormNow(StartFormId, nullptr);
    }
}

void UIComponent::ShutDown()
{
    // Without a preceding OnStart, or on a second call, the shared callbacks are left alone.
    if (mHooksInstalled) {
        RetValue::OpenTipForm = nullptr;
        RetValue::OpenTipFormBySysCode = nullptr;
        if (GameEntry::Http) {
            GameEntry::Http->OpenNetLoading = nullptr;
            GameEntry::Http->CloseNetLoading = nullptr;
        }
        mHooksInstalled = false;
    }
    mUIGroupDict.clear();
    mUILayer.Clear();
    mUIManager->Dispose();
    // Waiters still queued are dropped without being called.
    mNetLoadingWaiters.clear();
    // Given back while the pool is still there.
    mOwnedParams.clear();
}

void UIComponent::OpenUIForm(int32_t formId, BaseParams* userData)
{
    OpenUIForm(formId, userData, nullptr);
}

void UIComponent::OpenUIForm(int32_t formId, BaseParams* userData, BaseAction<UIFormBase*> onOpen)
{
    // Noted before the manager decides, so the list holds requests, not forms that actually
    // opened.
    mRequestedForms.push_back(formId);
    mUIManager->OpenUIForm(formId, userData, std::move(onOpen));
}

void UIComponent::CloseUIForm(UIFormBase* formBase)
{
    mUIManager->CloseUIForm(formBase);
}

void UIComponent::CloseUIForm(UIFormBase* formBase, BaseAction<> onClosed)
{
    mUIManager->CloseUIForm(formBase, std::move(onClosed));
}

void UIComponent::CloseUIForm(int32_t formId, BaseParams*)
{
    mUIManager->CloseUIForm(formId);
}

void UIComponent::HideUIForm(int32_t formId, BaseParams*)
{
    mUIManager->HideUIForm(formId);
}

void UIComponent::CloseAllForm()
{
    mUIManager->CloseAllForm();
}

void UIComponent::SetSortingOrder(UIFormBase* formBase, bool isAdd)
{
    mUILayer.SetSortingOrder(formBase, isAdd);
}

// The pointer leads into the map that OnAwake and ShutDown clear, so it should not be kept.
const UIGroup* UIComponent::GetUIGroup(uint8_t id) const
{
    auto it = mUIGroupDict.find(id);
    return it == mUIGroupDict.end() ? nullptr : &it->second;
}

// The returned pointer holds until the next Own for the same form id or until ShutDown. Callers
// first make sure the form is neither open nor loading, or it would be left with a record already
// returned to the pool.
BaseParams* UIComponent::Own(int32_t formId, PoolLease<BaseParams> params)
{
    // The earlier opening's record goes back to the pool now.
    PoolLease<BaseParams>& slot = mOwnedParams[formId];
    slot = std::move(params);
    return slot.Get();
}

void UIComponent::OpenTipForm(const std::string& content, float alive, BaseAction<> onComplete)
{
    // A tip asked for while one shows is dropped.
    if (mUIManager->IsOpen(UIFormId::UITip) || mUIManager->IsLoading(UIFormId::UITip)) {
        // The dropped request is still noted, but its onComplete is not called.
        mRequestedForms.push_back(UIFormId::UITip);
        return;
    }
    BaseParams* p = Own(UIFormId::UITip, PoolLease<BaseParams>::Take());
    p->StringParam1 = content;
    p->FloatParam1 = alive;
    p->ActionParam1 = std::move(onComplete);
    OpenUIForm(UIFormId::UITip, p);
}

void UIComponent::OpenTipFormBySysCode(int32_t sysCode, float alive, BaseAction<> onComplete)
{
    std::string text;
    // Without session data the text stays empty and the tip is requested all the same.
    if (GameEntry::Data && GameEntry::Data->Sys()) text = GameEntry::Data->Sys()->GetSysCodeContent(sysCode);
    OpenTipForm(text, alive, std::move(onComplete));
}

void UIComponent::OpenDialogForm(DialogFormType dialogFormType, const std::string& content, const std::string& title,
                                 BaseAction<> onConfirm, BaseAction<> onCancel)
{
    // As with tips, a second dialog is dropped while one is open or loading, and neither of its
    // callbacks runs.
    if (mUIManager->IsOpen(UIFormId::UIDialog) || mUIManager->IsLoading(UIFormId::UIDialog)) {
        mRequestedForms.push_back(UIFormId::UIDialog);
        return;
    }
    BaseParams* p = Own(UIFormId::UIDialog, PoolLease<BaseParams>::Take());
    p->IntParam1 = static_cast<int32_t>(dialogFormType);
    p->StringParam1 = content;
    p->StringParam2 = title;
    p->ActionParam1 = std::move(onConfirm);
    p->ActionParam2 = std::move(onCancel);
    OpenUIForm(UIFormId::UIDialog, p);
}

void UIComponent::OpenDialogFormBySysCode(int32_t sysCode, DialogFormType dialogFormType, BaseAction<> onConfirm,
                                          BaseAction<> onCancel)
{
    std::string text;
    if (GameEntry::Data && GameEntry::Data->Sys()) text = GameEntry::Data->Sys()->GetSysCodeContent(sysCode);
    OpenDialogForm(dialogFormType, text, {}, std::move(onConfirm), std::move(onCancel));
}

void UIComponent::RunNetLoadingWaiters()
{
    // The list is moved out first, so a waiter that calls OpenNetLoading again adds to a fresh
    // list instead of changing the one being walked.
    auto waiters = std::move(mNetLoadingWaiters);
    mNetLoadingWaiters.clear();
    for (auto& w : waiters)
        if (w) w();
}

// Runs the callback at once if the form is open, otherwise queues it. Three requests made while
// the form loads cause one opening, and all three callbacks run when it is done.
void UIComponent::OpenNetLoading(std::function<void()> onOpened)
{
    if (mUIManager->IsOpen(UIFormId::UINetLoading)) {
        if (onOpened) onOpened();
        return;
    }
    // Queued before the form is opened, so a callback that fires during OpenUIForm already finds
    // it.
    mNetLoadingWaiters.push_back(std::move(onOpened));
    if (mUIManager->IsLoading(UIFormId::UINetLoading)) return;
    mRequestedForms.push_back(UIFormId::UINetLoading);
    // The callbacks can run after this call has returned, so they hold a Ref and test it. Both
    // release the waiters, whichever one the manager calls.
    Ref<UIComponent> self(this);
    auto result = mUIManager->OpenUIForm(
        UIFormId::UINetLoading, nullptr,
        [self](UIFormBase*) {
            if (self) self->RunNetLoadingWaiters();
        },
        [self] {
            if (self) self->RunNetLoadingWaiters();
        });
    // If a callback has already run the waiters, the list is empty and this does nothing.
    if (result == UIManager::OpenResult::AlreadyOpen) RunNetLoadingWaiters();
}

void UIComponent::CloseNetLoading()
{
    mUIManager->HideUIForm(UIFormId::UINetLoading);
}

// A size set here takes precedence: MeasureScreen then leaves the ratio alone. The scaler changes
// only when one of the scaler methods is called next.
void UIComponent::SetScreenSize(float width, float height)
{
    mCurrScreen = height > 0 ? width / height : mStandardScreen;
    mScreenSet = true;
}

void UIComponent::MeasureScreen()
{
    if (mScreenSet) return;
    if (UISystem* ui = UISystem::Current()) {
        Vector2 size = ui->OutputSize();
        if (size.y > 0) mCurrScreen = size.x / size.y;
    }
}

// With a standard ratio of 1.78, a 2.17 screen gets 1 and a 1.33 screen gets 0; an equal ratio
// counts as wide.
void UIComponent::NormalFormCanvasScaler()
{
    if (CanvasScaler* scaler = UIRootCanvasScaler.Get())
        scaler->MatchWidthOrHeight = mCurrScreen >= mStandardScreen ? 1.f : 0.f;
}

void UIComponent::FullFormCanvasScaler()
{
    if (CanvasScaler* scaler = UIRootCanvasScaler.Get()) scaler->MatchWidthOrHeight = 1.f;
}

void UIComponent::LoadingFormCanvasScaler()
{
    if (CanvasScaler* scaler = UIRootCanvasScaler.Get())
        scaler->MatchWidthOrHeight = mCurrScreen > mStandardScreen ? 0.f : mStandardScreen - mCurrScreen;
}

} // namespace rp
