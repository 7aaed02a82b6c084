#pragma once

#include "engine/Ref.h"
#include "framework/BaseAction.h"
#include "framework/ManagerBase.h"
#include "tables/Sys_UIFormEntity.h"

#include <cstdint>
#include <list>
#include <set>
#include <vector>

namespace rp {

class BaseParams;
class UIComponent;
class UIFormBase;

// The open forms (in opening order), the closed forms kept for reuse, and the ids whose template
// is being loaded. At most one instance of a form id exists.
class UIManager : public ManagerBase {
public:
    // What became of an open request.
    enum class OpenResult : uint8_t {
        Reused,  // a cached form opened at once
        Opened,  // made from its template at once
        Loading, // its template is being loaded
        AlreadyOpen,
        StillLoading,
        Unknown, // no row in the form table
    };

    explicit UIManager(UIComponent& owner) : mOwner(owner) {}

    // onFailed runs when the form cannot come up (no row or no template).
    // Opens a form at once from its template instead of a frame later: the start form must be in
    // place before the first web reply can arrive.
    OpenResult OpenUIFormNow(int32_t uiFormId, BaseParams* userData);
    OpenResult OpenUIForm(int32_t uiFormId, BaseParams* userData, BaseAction<UIFormBase*> onOpen = nullptr,
                          BaseAction<> onFailed = nullptr);
    // With its show style; onClosed runs once the form has closed.
    void CloseUIForm(UIFormBase* formBase, BaseAction<> onClosed = nullptr);
    void CloseUIForm(int32_t uiFormId);
    // At once, without the tween.
    void HideUIForm(int32_t uiFormId);
    void CloseForm(UIFormBase* formBase);
    void CloseAllForm();

    UIFormBase* GetOpenForm(int32_t uiFormId);
    UIFormBase* GetCachedForm(int32_t uiFormId);
    bool IsOpen(int32_t uiFormId) { return GetOpenForm(uiFormId) != nullptr; }
    bool IsLoading(int32_t uiFormId) const { return mOpeningUIFormList.count(uiFormId) > 0; }
    size_t OpenCount();
    size_t CachedCount();

    // A row used until the form table is loaded (the first screen shows before the tables).
    void AddEarlyRow(const Sys_UIFormEntity& row) { mEarlyRows.push_back(row); }
    const Sys_UIFormEntity* FormRow(int32_t uiFormId) const;

    void Dispose();

private:
    void Purge();
    void OnTemplate(int32_t uiFormId, BaseParams* userData, const std::shared_ptr<class Template>& tmpl,
                    const BaseAction<UIFormBase*>& onOpen, const BaseAction<>& onFailed);
    void PrepareTween(UIFormBase* form);
    void PlayOpen(UIFormBase* form);

    UIComponent& mOwner;
    std::list<Ref<UIFormBase>> mOpenUIFormLst;
    std::list<Ref<UIFormBase>> mCloseUIFormLst;
    std::set<int32_t> mOpeningUIFormList;
    std::vector<Sys_UIFormEntity> mEarlyRows;
};

} // namespace rp
