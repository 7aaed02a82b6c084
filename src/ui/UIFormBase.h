#pragma once

#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "framework/BaseAction.h"
#include "framework/ZeltoOtherComponent.h"
#include "ui/UIShowStyle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rp {

class BaseParams;
class Tween;
class UIComponent;

// Base of every form. The form manager creates a form from its template, opens and closes it and
// keeps it cached while closed; the form dispatches its button clicks by the buttons' names.
class UIFormBase : public ZeltoOtherComponent {
public:
    // Template settings.
    UIAnimType AnimType = UIAnimType::Normal;
    UIShowStyle ShowStyle = UIShowStyle::NORMAL;
    float Duration = 0.2f;

    // The form's buttons, inactive ones included, collected on its first frame.
    std::vector<Ref<Button>> btnArr;

    int32_t FormId() const { return mFormId; }
    uint8_t GroupId() const { return mGroupId; }
    Canvas* CurrCavas() const { return mCurrCavas.Get(); }
    float CloseTime() const { return mCloseTime; }
    bool DisableUILayer() const { return mDisableUILayer; }
    bool IsLock() const { return mIsLock; }
    BaseParams* UserData() const { return mUserData; }
    UIComponent* Owner() const { return mOwner.Get(); }

    // Called by the form manager.
    void Init(int32_t uiFormId, uint8_t groupId, bool disableUILayer, bool isLock, BaseParams* userData);
    void SetOwner(UIComponent* owner);
    void Open(BaseParams* userData, bool isFormInit);
    void Close();
    // Gives every active list item below the container back to the item pool.
    void ChildDespawn(Node* container);
    // Destroys every child of the container (at the end of the frame).
    void RemoveAllChild(Node* container);

    // Loads a list-item template by its UIItemId name; null reaches the callback when it is missing.
    void LoadItem(const std::string& itemName, BaseAction<std::shared_ptr<Template>> onComplete);
    // One instance of an item template under the container, at scale 1; null (logged) on failure.
    Node* CreateItem(const Template& item, Node* container);

    // The show-style tween (null for NORMAL); made once per instance by the manager.
    const std::shared_ptr<Tween>& ShowTween() const { return mShowTween; }
    void SetShowTween(std::shared_ptr<Tween> tween) { mShowTween = std::move(tween); }
    // Run once by the manager after the form has closed (a close asked for with a follow-up).
    void AddClosedAction(BaseAction<> action) { mClosedActions.push_back(std::move(action)); }
    std::vector<BaseAction<>> TakeClosedActions();

    // Hooks of the forms, in slot order.
    virtual void OnInit(BaseParams* userData) {}
    virtual void OnOpen(BaseParams* userData) {}
    virtual void OnClose() {}
    // Default: a button named "BtnClose" (any letter case) closes the form, others click.
    virtual void OnBtnClick(Node* go);
    // Default: the close sound, then this form closes with its show style.
    virtual void OnCloseForm();
    void OnBeforeDestroy() override {}

    void OnStart() override;

    // Sound effect ids of the shared clicks.
    static constexpr int32_t ClickSound = 1001;
    static constexpr int32_t CloseSound = 1002;
    static void PlaySound(int32_t id);

protected:
    void OnZeltoDestroy() override;
    Services* OwnerServices() const override;

private:
    void OnButtonClick(Node* go);

    int32_t mFormId = -1;
    uint8_t mGroupId = 0;
    Ref<Canvas> mCurrCavas;
    float mCloseTime = 0;
    bool mDisableUILayer = false;
    bool mIsLock = false;
    BaseParams* mUserData = nullptr;
    Ref<UIComponent> mOwner;
    std::shared_ptr<Tween> mShowTween;
    std::vector<BaseAction<>> mClosedActions;
    bool mFormStarted = false;
    bool mLayerRaised = false;
};

} // namespace rp
