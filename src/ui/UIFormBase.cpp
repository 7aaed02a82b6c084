/*
 * Gives forms their shared life cycle: the first frame gathers the buttons, hooks up their clicks
 * and runs OnInit and then OnOpen, while later openings run OnOpen alone. Until that frame has
 * come, Open just stores the new user data and Close does nothing. mLayerRaised pairs a step up in
 * the group's sorting order with one step down. Clicks arrive at OnButtonClick, which logs them
 * and passes them to the virtual OnBtnClick.
 */
#include "ui/UIFormBase.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/tween/Tween.h"
#include "framework/AudioComponent.h"
#include "framework/EventTriggerListener.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "framework/PoolId.h"
#include "framework/ResourceComponent.h"
#include "ui/EventTriggerRelay.h"
#include "ui/UIComponent.h"
#include "ui/UIItemBase.h"

#include <algorithm>
#include <cctype>

namespace rp {

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b)
{
    const std::string_view bv(b);
    if (a.size() != bv.size()) return false;
    // The equal lengths checked above let one index serve both strings. The casts are needed
    // because tolower is undefined for negative values, which a plain char can hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bv[i])))
            return false;
    return true;
}

} // namespace

void UIFormBase::PlaySound(int32_t id)
{
    if (GameEntry::Audio) GameEntry::Audio->PlayEFM(id);
}

void UIFormBase::SetOwner(UIComponent* owner)
{
    mOwner = owner;
}

// Has to run before the first frame: OnStart hands the stored user data to OnInit, and the group
// id selects the sorting order to raise.
void UIFormBase::Init(int32_t uiFormId, uint8_t groupId, bool disableUILayer, bool isLock, BaseParams* userData)
{
    mFormId = uiFormId;
    mGroupId = groupId;
    mDisableUILayer = disableUILayer;
    mIsLock = isLock;
    mUserData = userData;
}

void UIFormBase::OnStart()
{
    // Set before the Open call below, which returns early while this is false.
    mFormStarted = true;
    btnArr.clear();
    for (Button* b : GetNode()->GetComponentsInChildren<Button>(true)) {
        btnArr.emplace_back(b);
        if (EventTriggerListener* relay = EventTriggerRelay::Attach(b->GetNode()))
            relay->onClick.Add(this, &UIFormBase::OnButtonClick);
    }
    if (!btnArr.empty() && btnArr.front()) btnArr.front()->Select();
    // Fetched before Open, because the layer writes the new order to CurrCavas and would find no
    // canvas on this first opening.
    mCurrCavas = GetNode()->GetComponent<Canvas>();
    OnInit(mUserData);
    Open(mUserData, true);
}

void UIFormBase::Open(BaseParams* userData, bool isFormInit)
{
    // The first-frame call passes mUserData itself, so only a reopening brings something to store.
    if (!isFormInit) mUserData = userData;
    // Closed and reopened before its first frame: that frame still brings OnInit and OnOpen.
    if (!mFormStarted) return;
    // A second Open with no Close in between must not raise the group again, since Close lowers it
    // just once.
    if (!mDisableUILayer && Owner() && !mLayerRaised) {
        Owner()->SetSortingOrder(this, true);
        mLayerRaised = true;
    }
    OnOpen(userData);
}

void UIFormBase::Close()
{
    // Never opened on screen yet: nothing to undo.
    if (!mFormStarted) return;
    if (!mDisableUILayer && Owner() && mLayerRaised) {
        Owner()->SetSortingOrder(this, false);
        mLayerRaised = false;
    }
    OnClose();
}

std::vector<BaseAction<>> UIFormBase::TakeClosedActions()
{
    // The swap empties the member before the caller runs anything, so an action added meanwhile
    // waits for the next close.
    std::vector<BaseAction<>> out;
    out.swap(mClosedActions);
    return out;
}

void UIFormBase::OnButtonClick(Node* go)
{
    if (!go) return;
    GameEntry::Log(LogCategory::NORMAL, go->Path());
    OnBtnClick(go);
}

void UIFormBase::OnBtnClick(Node* go)
{
    if (go && EqualsIgnoreCase(go->Name, "BtnClose"))
        OnCloseForm();
    else
        PlaySound(ClickSound);
}

void UIFormBase::OnCloseForm()
{
    PlaySound(CloseSound);
    if (Owner()) Owner()->CloseUIForm(this);
}

void UIFormBase::ChildDespawn(Node* container)
{
    if (!container || container->ChildCount() == 0) return;
    for (UIItemBase* item : container->GetComponentsInChildren<UIItemBase>(false)) {
        if (GameEntry::Pool) GameEntry::Pool->SceneObjectDespawn(PoolId::UIItem, item->GetNode());
        item->OnDespawn();
    }
}

void UIFormBase::RemoveAllChild(Node* container)
{
    if (!container) return;
    // Loops over a copy of the child list, so changes to the container's own list cannot disturb
    // the iteration.
    for (Node* child : std::vector<Node*>(container->Children())) Node::Destroy(child);
}

void UIFormBase::LoadItem(const std::string& itemName, BaseAction<std::shared_ptr<Template>> onComplete)
{
    // The callback runs even without a resource component, so a caller waiting for the template
    // still gets its answer.
    if (!GameEntry::Resource) {
        if (onComplete) onComplete(nullptr);
        return;
    }
    GameEntry::Resource->LoadAsset<Template>(ResourceCategory::UIItem, itemName, std::move(onComplete));
}

Node* UIFormBase::CreateItem(const Template& item, Node* container)
{
    if (!container) return nullptr;
    auto made = item.Instantiate(container);
    if (!made) {
        GameEntry::LogError(made.error());
        return nullptr;
    }
    (*made)->Rect().localScale = Vector3::One();
    return *made;
}

Services* UIFormBase::OwnerServices() const
{
    return Owner() ? &Owner()->Svc() : nullptr;
}

// Clicks are unhooked and the tween is killed before OnBeforeDestroy, so a form's own cleanup runs
// with no buttons listed and no show tween. Buttons destroyed earlier leave empty Refs, which are
// skipped.
void UIFormBase::OnZeltoDestroy()
{
    for (auto& b : btnArr)
        if (Button* button = b.Get())
            if (auto* relay = button->GetNode()->GetComponent<EventTriggerListener>())
                relay->onClick.Remove(this, &UIFormBase::OnButtonClick);
    btnArr.clear();
    if (mShowTween) mShowTween->Kill();
    mShowTween.reset();
    OnBeforeDestroy();
}

} // namespace rp
