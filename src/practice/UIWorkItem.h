/*
 * Declares a reusable homework row that owns a copy of its task and reports clicks through a
 * callback.
 */
#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/EventDispatcher.h"
#include "framework/BaseAction.h"
#include "framework/EventUserData.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIItemBase.h"

namespace rp {

class ComponentRegistry;

// One homework task of the list: its meter, tempo and figure, and the "done" mark.
class UIWorkItem : public UIItemBase {
public:
    using WorkItem = RetGameWorklistProto::WorkItem;

    RP_REFS((Text, TxtBeats), (Text, TxtBpm), (Image, ImgBg), (Image, ImgRhythm), (Node, GoComplete))
    WorkItem item;
    // Receives a task on a click; empty before Init and after a despawn, so it is tested before
    // the call.
    BaseAction<WorkItem> callBack;

    static void Register(ComponentRegistry& registry);

    void Init(const WorkItem& work, BaseAction<WorkItem> onClick);
    void OnBtnClick() override;
    void OnDespawn() override;

protected:
    void OnZeltoDestroy() override;

private:
    // Events for other tasks arrive here too and are told apart by the task's id.
    void OnWorkComplete(const EventUserData& data);
    // Safe to call twice with the same value, as mListening remembers the current state.
    void Listen(Listening listening);
    bool mListening = false;
};

} // namespace rp
