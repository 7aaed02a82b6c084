#pragma once
// A timer on the fixed-rate step: waits `delay`, calls onStart, then ticks every `interval`
// passing the ticks left (counting this one), and calls onComplete after the last tick. A
// negative loop ticks until Stop(). Timers are not reused: take a new one per use.

#include "framework/BaseAction.h"

#include <cstdint>
#include <memory>

namespace rp {

class TimeAction : public std::enable_shared_from_this<TimeAction> {
public:
    bool Running() const { return mRunning; }

    // Stores the six values; keeps Running and the ticks already done.
    TimeAction* Init(float delayTime, float interval, int32_t loop, BaseAction<> onStart = nullptr,
                     BaseAction<int32_t> onUpdate = nullptr, BaseAction<> onComplete = nullptr);
    // Joins GameEntry::Time's list; the delay counts from now.
    TimeAction* Run();
    // Stays in the list; a later step waits the delay again and calls onStart again.
    void Pause();
    // Leaves the list without a callback.
    void Stop();
    // Calls onComplete, then leaves the list.
    void Complete();

    // One fixed step.
    void OnUpdate();

    int32_t CurrLoop() const { return mCurrLoop; }

private:
    bool mRunning = false;
    float mCurrRunTime = 0;
    int32_t mCurrLoop = 0;
    float mDelayTime = 0;
    float mInterval = 0;
    int32_t mLoop = 0;
    BaseAction<> mOnStart;
    BaseAction<int32_t> mOnUpdate;
    BaseAction<> mOnComplete;
};

} // namespace rp
