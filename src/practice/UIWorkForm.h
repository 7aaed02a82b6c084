#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "framework/BaseParams.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIFormBase.h"

namespace rp {

class ComponentRegistry;

// The homework list: the metronome tasks the pupil has been given; a task not yet done starts,
// after a confirm, in the trainer with its settings written to the pad.
class UIWorkForm : public UIFormBase {
public:
    using WorkItem = RetGameWorklistProto::WorkItem;

    RP_REFS((Node, Container))

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;
    void OnWorkClick(WorkItem work);
    // Shows a reply's tasks (the worklist reply, or samples).
    void Show(const RetGameWorklistProto& reply);

private:
    void StartWork(const WorkItem& work);
};

} // namespace rp
