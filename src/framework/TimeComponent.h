#pragma once

#include "framework/IFixedUpdateComponent.h"
#include "framework/TimeAction.h"
#include "framework/TimeManager.h"
#include "framework/ZeltoBaseComponent.h"

#include <memory>

namespace rp {

// Runs the timers on the fixed-rate step, against the game clock.
class TimeComponent : public ZeltoBaseComponent, public IFixedUpdateComponent {
public:
    TimeComponent() : mTimeManager(std::make_unique<TimeManager>()) {}

    void OnAwake() override;
    void OnUpdate() override;
    void ShutDown() override;

    // A fresh timer from the class-object pool; shared so the caller and the timer list can both
    // hold it. It is never given back to the pool.
    std::shared_ptr<TimeAction> CreateTimeAction();

    void RegisterTimeAction(TimeAction* action) { mTimeManager->RegisterTimeAction(action); }
    void RemoveTimeAction(TimeAction* action) { mTimeManager->RemoveTimeAction(action); }

    TimeManager& Manager() { return *mTimeManager; }

private:
    std::unique_ptr<TimeManager> mTimeManager;
};

} // namespace rp
