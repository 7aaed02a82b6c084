/*
 * Moves forms between a list of open ones and a list of closed ones kept for reuse. Opening takes
 * a cached form if there is one; otherwise the template is loaded and OnTemplate builds the form,
 * and PlayOpen starts its show tween. Closing plays that tween backwards until its rewind callback
 * calls CloseForm, which forms without a tween reach directly. The lists hold Refs that turn empty
 * when a form is destroyed, so lookups call Purge before reading an id.
 */
#include "ui/UIManager.h"

#include "engine/AssetStore.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/World.h"
#include "framework/GameEntry.h"
#include "framework/ResourceComponent.h"
#include "tables/DataTableComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormBase.h"

#include <string>

namespace rp {

namespace {

// Where a sliding form waits off screen.
Vector3 OffscreenPosition(UIShowStyle style)
{
    // Offsets are local to the group container, where a form rests at zero: FROMTOP starts at y
    // 1400 and slides down to 0.
    switch (style) {
        case UIShowStyle::FROMTOP:
            return {0, 1400, 0};
        case UIShowStyle::FROMBOTTOM:
            return {0, -1400, 0};
        case UIShowStyle::FROMLEFT:
            return {-1000, 0, 0};
        case UIShowStyle::FROMRIGHT:
            return {1000, 0, 0};
        default:
            return {0, 0, 0};
    }
}

} // namespace

const Sys_UIFormEntity* UIManager::FormRow(int32_t id) const
{
    DataTableComponent* tables = GameEntry::DataTable;
    if (tables && tables->DataTableManager)
        if (const Sys_UIFormEntity* row = tables->DataTableManager->Sys_UIForm().Get(id)) return row;
    // The early rows answer only while the table is not there or lacks the id, so a loaded row
    // takes precedence.
    for (const auto& row : mEarlyRows)
        if (row.Id == id) return &row;
    return nullptr;
}

void UIManager::Purge()
{
    mOpenUIFormLst.remove_if([](const Ref<UIFormBase>& f) { return !f; });
    mCloseUIFormLst.remove_if([](const Ref<UIFormBase>& f) { return !f; });
}

UIFormBase* UIManager::GetOpenForm(int32_t uiFormId)
{
    Purge();
    for (auto& f : mOpenUIFormLst)
        if (f->FormId() == uiFormId) return f.Get();
    return nullptr;
}

UIFormBase* UIManager::GetCachedForm(int32_t uiFormId)
{
    Purge();
    for (auto& f : mCloseUIFormLst)
        if (f->FormId() == uiFormId) return f.Get();
    return nullptr;
}

size_t UIManager::OpenCount()
{
    Purge();
    return mOpenUIFormLst.size();
}

size_t UIManager::CachedCount()
{
    Purge();
    return mCloseUIFormLst.size();
}

UIManager::OpenResult UIManager::OpenUIForm(int32_t uiFormId, BaseParams* userData, BaseAction<UIFormBase*> onOpen,
                                            BaseAction<> onFailed)
{
    // A form whose closing tween is still playing counts as open too. The new user data is then
    // not used and neither callback runs.
    if (GetOpenForm(uiFormId)) return OpenResult::AlreadyOpen;
    const Sys_UIFormEntity* row = FormRow(uiFormId);
    if (!row) {
        GameEntry::LogError(std::to_string(uiFormId) + " 对应的UI窗体不存在");
        if (onFailed) onFailed();
        return OpenResult::Unknown;
    }
    if (IsLoading(uiFormId)) return OpenResult::StillLoading;

    if (UIFormBase* cached = GetCachedForm(uiFormId)) {
        // Taken off the cached list before Open, because OnOpen is free to call back into the
        // manager.
        mCloseUIFormLst.remove(Ref<UIFormBase>(cached));
        Ref<UIFormBase> form(cached);
        cached->GetNode()->SetActive(true);
        cached->Open(userData, false);
        // OnOpen may have destroyed the form. The Ref notices this where the raw pointer would
        // dangle, and it is tested again after onOpen.
        if (!form) return OpenResult::Reused;
        mOpenUIFormLst.push_back(form);
        if (onOpen) onOpen(cached);
        if (form) PlayOpen(cached);
        return OpenResult::Reused;
    }

    // Marked before the load starts, because OnTemplate removes the mark; if the callback ran at
    // once, a mark set afterwards would stay for good.
    mOpeningUIFormList.insert(uiFormId);
    if (!GameEntry::Resource) {
        OnTemplate(uiFormId, userData, nullptr, onOpen, onFailed);
        return OpenResult::Unknown;
    }
    const std::string name = row->Name;
    // The component owns this manager, so the Ref is tested before the callback touches any
    // member: the load may finish after both are gone.
    Ref<UIComponent> owner(&mOwner);
    GameEntry::Resource->LoadAsset<Template>(
        ResourceCategory::UIForm, name,
        [this, owner, uiFormId, userData, onOpen, onFailed](std::shared_ptr<Template> tmpl) {
            if (owner) OnTemplate(uiFormId, userData, tmpl, onOpen, onFailed);
        });
    return OpenResult::Loading;
}

UIManager::OpenResult UIManager::OpenUIFormNow(int32_t uiFormId, BaseParams* userData)
{
    if (GetOpenForm(uiFormId)) return OpenResult::AlreadyOpen;
    const Sys_UIFormEntity* row = FormRow(uiFormId);
    World* world = mOwner.GetWorld() ? mOwner.GetWorld() : World::Current();
    if (!row || !GameEntry::Resource || !world) return OpenUIForm(uiFormId, userData);
    // Reads the template within this call, so the form exists on return and no loading mark is
    // needed.
    auto loaded =
        world->Assets().LoadTemplate(GameEntry::Resource->AssetPath(ResourceCategory::UIForm, row->Name) + ".json");
    if (!loaded) GameEntry::LogError(loaded.error());
    OnTemplate(uiFormId, userData, loaded ? std::make_shared<Template>(std::move(*loaded)) : nullptr, nullptr, nullptr);
    return loaded ? OpenResult::Opened : OpenResult::Unknown;
}

void UIManager::OnTemplate(int32_t uiFormId, BaseParams* userData, const std::shared_ptr<Template>& tmpl,
                           const BaseAction<UIFormBase*>& onOpen, const BaseAction<>& onFailed)
{
    // Cleared before any way out, so a failed load can be tried again.
    mOpeningUIFormList.erase(uiFormId);
    // Looked up afresh, since the tables may have loaded after the request and now answer in place
    // of an early row.
    const Sys_UIFormEntity* row = FormRow(uiFormId);
    const std::string name = row ? row->Name : std::to_string(uiFormId);
    auto fail = [&](const std::string& detail) {
        if (!detail.empty()) GameEntry::LogError(detail);
        GameEntry::LogError(name + " 对应的UI预制不存在");
        if (onFailed) onFailed();
    };
    if (!tmpl || !row) return fail({});

    const UIGroup* group = mOwner.GetUIGroup(row->UIGroupId);
    // An unknown group, or one whose container is gone, puts the form directly under the UI
    // component's node.
    Node* parent = group && group->Group ? group->Group.Get() : mOwner.GetNode();
    auto made = tmpl->Instantiate(parent);
    if (!made) return fail(made.error());
    Node* node = *made;
    UIFormBase* form = node->GetComponent<UIFormBase>();
    if (!form) {
        // Without a form script nothing could ever close this instance, so it is removed before
        // the failure is reported.
        Node::Destroy(node);
        return fail(name + " has no form script");
    }
    RectTransform& rect = node->Rect();
    rect.Stretch();
    rect.localPosition = Vector3::Zero();
    rect.localScale = Vector3::One();
    // The owner and the Init values must be in place before the first frame, when OnStart raises
    // the layer through them.
    form->SetOwner(&mOwner);
    form->Init(uiFormId, row->UIGroupId, row->DisableUILayer == 1, row->IsLock == 1, userData);
    PrepareTween(form);
    Ref<UIFormBase> ref(form);
    mOpenUIFormLst.push_back(ref);
    // Open is not called here, unlike for a cached form: OnStart does that on the first frame.
    node->SetActive(true);
    if (onOpen && ref) onOpen(form);
    if (ref) PlayOpen(form);
}

void UIManager::PrepareTween(UIFormBase* form)
{
    Node* node = form->GetNode();
    std::shared_ptr<Tween> tween;
    switch (form->ShowStyle) {
        case UIShowStyle::NORMAL:
            return;
        case UIShowStyle::CENTERTOBIG:
            tween = Tweens::ScaleTo(node, Vector3::One(), form->Duration);
            break;
        default:
            tween = Tweens::MoveLocal(node, Vector3::Zero(), form->Duration);
            break;
    }
    tween->SetEase(form->AnimType == UIAnimType::Dap ? mOwner.UIAnimCurveDap : mOwner.UIAnimCurveNormal);
    Ref<UIFormBase> ref(form);
    // This is how an animated close ends. The form holds the tween, so the callback keeps a Ref
    // and does nothing once the form is gone.
    tween->OnRewind([this, ref] {
        if (ref) CloseForm(ref.Get());
    });
    form->SetShowTween(std::move(tween));
}

void UIManager::PlayOpen(UIFormBase* form)
{
    const std::shared_ptr<Tween>& tween = form->ShowTween();
    if (form->ShowStyle == UIShowStyle::NORMAL || !tween) return;
    RectTransform& rect = form->GetNode()->Rect();
    // Sets the starting pose; the tween's target is the resting pose, scale 1 or position zero.
    if (form->ShowStyle == UIShowStyle::CENTERTOBIG)
        rect.localScale = Vector3::Zero();
    else
        rect.localPosition = OffscreenPosition(form->ShowStyle);
    // From the start each time: a form closed at once may have left its tween at the end.
    tween->Restart();
}

void UIManager::CloseUIForm(UIFormBase* formBase, BaseAction<> onClosed)
{
    if (!formBase) return;
    Purge();
    // The pointer is only compared until it is found in the open list, so a form that is closed or
    // already destroyed is ignored without being read.
    bool open = false;
    for (auto& f : mOpenUIFormLst)
        if (f.Get() == formBase) open = true;
    if (!open) return;
    const std::shared_ptr<Tween>& tween = formBase->ShowTween();
    // Already sliding or shrinking out: a second close (a double tap) adds nothing.
    if (tween && tween->IsPlaying() && tween->IsBackwards()) return;
    // Stored on the form because the close may take several frames, and stored before the direct
    // CloseForm calls below, which collect it.
    if (onClosed) formBase->AddClosedAction(std::move(onClosed));
    if (formBase->ShowStyle == UIShowStyle::NORMAL || !tween || !tween->IsActive()) {
        CloseForm(formBase);
        return;
    }
    // A tween still at its start has nothing to play back, so the form closes at once.
    if (tween->IsAtStart()) {
        CloseForm(formBase);
        return;
    }
    tween->PlayBackwards();
}

void UIManager::CloseUIForm(int32_t uiFormId)
{
    if (UIFormBase* form = GetOpenForm(uiFormId)) CloseUIForm(form);
}

// Skips the closing tween, but otherwise ends like a close: the form is cached, OnClose runs and
// waiting actions are called.
void UIManager::HideUIForm(int32_t uiFormId)
{
    if (UIFormBase* form = GetOpenForm(uiFormId)) CloseForm(form);
}

void UIManager::CloseForm(UIFormBase* formBase)
{
    if (!formBase) return;
    Purge();
    auto it = mOpenUIFormLst.begin();
    for (; it != mOpenUIFormLst.end(); ++it)
        if (it->Get() == formBase) break;
    if (it == mOpenUIFormLst.end()) return;
    // Copied first, because the erase destroys the list element.
    Ref<UIFormBase> ref = *it;
    // Both lists are updated before any callback runs, so one that reopens this form finds it
    // cached.
    mOpenUIFormLst.erase(it);
    mCloseUIFormLst.push_back(ref);
    if (const auto& tween = formBase->ShowTween(); tween && tween->IsPlaying()) tween->Pause();
    formBase->GetNode()->SetActive(false);
    // Taken into a local before Close, so the actions still run if OnClose destroys the form.
    auto actions = formBase->TakeClosedActions();
    formBase->Close();
    for (auto& action : actions)
        if (action) action();
}

void UIManager::CloseAllForm()
{
    Purge();
    // A copy is needed, as CloseForm erases from the open list and its callbacks may open or close
    // other forms.
    std::vector<Ref<UIFormBase>> open(mOpenUIFormLst.begin(), mOpenUIFormLst.end());
    for (auto& f : open)
        if (f) CloseForm(f.Get());
    Purge();
    for (auto it = mCloseUIFormLst.begin(); it != mCloseUIFormLst.end();) {
        UIFormBase* form = it->Get();
        // Locked forms stay cached for their next opening; the others are destroyed and must be
        // loaded again.
        if (form && !form->IsLock() && !form->GetNode()->ActiveSelf()) {
            Node::Destroy(form->GetNode());
            it = mCloseUIFormLst.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops the references only; the form nodes themselves are not destroyed here.
void UIManager::Dispose()
{
    mOpenUIFormLst.clear();
    mCloseUIFormLst.clear();
    mOpeningUIFormList.clear();
}

} // namespace rp
