/*
 * Asks the server for the account's homework when the form opens and builds one row per task in
 * the reply. A row's click comes back with that row's copy of the task, and OnWorkClick chooses
 * between a "done" tip, a prompt to connect the pad and a confirm dialog. Confirming leads to
 * StartWork, which stores the task's settings before it opens the trainer. The callbacks hold a
 * Ref to the form and test it first, since the form may be gone when they run.
 */
#include "practice/UIWorkForm.h"

#include "device/BluetoothComponent.h"
#include "engine/ComponentRegistry.h"
#include "framework/GameEntry.h"
#include "network/protos/GameProtos.h"
#include "network/replies/RetValue.h"
#include "practice/MetronomeFormType.h"
#include "practice/PracticeSession.h"
#include "practice/UIWorkItem.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "ui/WebReply.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"

namespace rp {

void UIWorkForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    GameWorklistProto proto;
    proto.UserId = practice::AccountId();
    SendForReply<RetGameWorklistProto>(proto, this, &UIWorkForm::Show);
}

void UIWorkForm::Show(const RetGameWorklistProto& reply)
{
    if (reply.WorkCount <= 0) return;
    // Rows from an earlier reply go first, or the new ones would be added beside them.
    if (Container) RemoveAllChild(Container.Get());
    // The lambda keeps its own copy of the list, so it does not depend on how long the reply
    // lives. A missing list becomes an empty one and gives no rows.
    const std::vector<WorkItem> works = reply.WorkList.value_or(std::vector<WorkItem>{});
    Ref<UIWorkForm> self(this);
    LoadItem(UIItemId::WorkItem, [self, works](std::shared_ptr<Template> tmpl) {
        if (!self) return;
        if (!tmpl) {
            GameEntry::LogError(std::string("item ") + UIItemId::WorkItem + " 不存在");
            return;
        }
        for (const WorkItem& work : works) {
            Node* node = self->CreateItem(*tmpl, self->Container.Get());
            auto* item = node ? node->GetComponent<UIWorkItem>() : nullptr;
            if (!item) continue;
            item->Init(work, [self](WorkItem clicked) {
                if (self) self->OnWorkClick(clicked);
            });
        }
    });
}

void UIWorkForm::OnWorkClick(WorkItem work)
{
    if (!Owner()) return;
    // The flag is read from the row's copy, which a GameWorkComplete event may have set after the
    // list was loaded. A task finished in the meantime therefore stops here as well.
    if (work.WorkPass) {
        Owner()->OpenTipForm("已完成", 1.f);
        return;
    }
    // Without a pad the task would run its whole time with no strokes and end undone.
    if (!practice::PadConnected()) {
        // Confirming takes the pupil to the pad list; the homework waits behind it.
        Ref<UIWorkForm> self(this);
        // This path does not call StartWork, so the task has to be clicked again once a pad is
        // connected.
        Owner()->OpenDialogForm(DialogFormType::Confirm, practice::kWorkNeedsPad, "提示", [self] {
            if (self && self->Owner()) self->Owner()->OpenUIForm(UIFormId::UIBluetooth);
        });
        return;
    }
    Ref<UIWorkForm> self(this);
    Owner()->OpenDialogForm(DialogFormType::Confirm, "是否开始练习？", "提示", [self, work] {
        if (self) self->StartWork(work);
    });
}

// Runs after the confirm dialog, during which the pad may have dropped out, so the connection is
// tested again. Without a pad the trainer still opens, with the cached settings.
void UIWorkForm::StartWork(const WorkItem& work)
{
    auto* cache = CurrentCache();
    if (cache) {
        cache->Meter = static_cast<Meter>(work.WorkBeats);
        cache->Note = static_cast<Note>(work.WorkRhythm);
        cache->Bpm = work.WorkBpm;
    }
    // The trainer writes the cached settings to the pad again when it opens; this write makes
    // the pad take them at once.
    if (auto* pad = practice::Pad(); pad && pad->IsConnected)
        pad->MetronomeSet(static_cast<Meter>(work.WorkBeats), static_cast<Note>(work.WorkRhythm), work.WorkBpm);
    if (Owner())
        Owner()->OpenUIForm(
            UIFormId::UIMetronome,
            &practice::TrainerParams(static_cast<int32_t>(MetronomeFormType::Work), work.WorkId, work.WorkTime));
}

void UIWorkForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIWorkForm>("UIWorkForm", UIFormFields<UIWorkForm>());
}

} // namespace rp
