#pragma once

#include "framework/ManagerBase.h"
#include "framework/PassList.h"
#include "framework/TimeAction.h"

#include <memory>

namespace rp {

// The registered timers. The list shares ownership, so a timer stays alive while registered even
// when its creator has let go of it.
class TimeManager : public ManagerBase {
public:
    void RegisterTimeAction(TimeAction* action);
    void RemoveTimeAction(TimeAction* action);
    // One fixed step: every timer, first to last; timers that finish leave during the pass.
    void OnUpdate();
    size_t Count() const { return mTimeActions.Count(); }
    void Dispose() { mTimeActions.Clear(); }

private:
    struct Entry {
        std::shared_ptr<TimeAction> Action;
        bool operator==(const TimeAction* a) const { return Action.get() == a; }
    };
    PassList<Entry> mTimeActions;
};

} // namespace rp
