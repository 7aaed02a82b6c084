/*
 * Runs delayed, repeating timers: the component steps its manager, the manager walks its list, and
 * a timer compares the game clock with one stored time, mCurrRunTime. While the timer is not
 * running, that is the moment the delay counts from; while it runs, it is the moment after which
 * the next tick is due. Call Init before Run, since Run puts the timer in the list with whatever
 * values it holds.
 */
#include "framework/TimeAction.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "framework/TimeComponent.h"

namespace rp {

TimeAction* TimeAction::Init(float delayTime, float interval, int32_t loop, BaseAction<> onStart,
                             BaseAction<int32_t> onUpdate, BaseAction<> onComplete)
{
    mDelayTime = delayTime;
    mInterval = interval;
    mLoop = loop;
    mOnStart = std::move(onStart);
    mOnUpdate = std::move(onUpdate);
    mOnComplete = std::move(onComplete);
    return this;
}

TimeAction* TimeAction::Run()
{
    if (GameEntry::Time)
        GameEntry::Time->RegisterTimeAction(this);
    else
        Log::Error("TimeAction.Run: no TimeComponent");
    mCurrRunTime = Time::time();
    return this;
}

void TimeAction::Pause()
{
    mRunning = false;
}

void TimeAction::Stop()
{
    mRunning = false;
    if (GameEntry::Time) GameEntry::Time->RemoveTimeAction(this);
}

void TimeAction::Complete()
{
    auto keep = weak_from_this().lock(); // the list may hold the last reference
    if (mOnComplete) mOnComplete();
    mRunning = false;
    if (GameEntry::Time) GameEntry::Time->RemoveTimeAction(this);
}

void TimeAction::OnUpdate()
{
    const float now = Time::time();
    if (!mRunning) {
        if (now > mCurrRunTime + mDelayTime) {
            mRunning = true;
            // Puts the first tick on a later step, because the tick test below needs a strictly
            // greater time.
            mCurrRunTime = now;
            if (mOnStart) mOnStart();
        }
        // Either the delay is not over yet, or onStart has just paused or stopped the timer.
        if (!mRunning) return;
    }
    if (now > mCurrRunTime) {
        // Counted from now, not from the due time, so a late step shifts later ticks instead of
        // bunching them.
        mCurrRunTime = now + mInterval;
        // With loop 3 the ticks pass 3, 2 and 1; loop 0 still ticks once, passing 0.
        if (mOnUpdate) mOnUpdate(mLoop - mCurrLoop);
        if (mLoop >= 0) {
            ++mCurrLoop;
            if (mCurrLoop >= mLoop) Complete();
        }
    }
}

void TimeManager::RegisterTimeAction(TimeAction* action)
{
    if (!action) return;
    std::shared_ptr<TimeAction> owner = action->weak_from_this().lock();
    if (!owner) // not shared-owned (a timer on the stack): the list only points at it
        owner = std::shared_ptr<TimeAction>(std::shared_ptr<void>(), action);
    mTimeActions.Add(Entry{std::move(owner)});
}

void TimeManager::RemoveTimeAction(TimeAction* action)
{
    mTimeActions.Remove(action);
}

void TimeManager::OnUpdate()
{
    mTimeActions.ForEach([](const Entry& e) {
        std::shared_ptr<TimeAction> keep = e.Action; // survives its own removal
        keep->OnUpdate();
    });
}

void TimeComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    GameEntry::RegisterFixedUpdateComponent(this);
}

void TimeComponent::OnUpdate()
{
    mTimeManager->OnUpdate();
}

void TimeComponent::ShutDown()
{
    mTimeManager->Dispose();
    GameEntry::RemoveFixedUpdateComponent(this);
}

std::shared_ptr<TimeAction> TimeComponent::CreateTimeAction()
{
    TimeAction* action = GameEntry::Pool ? GameEntry::Pool->DequeueClassObject<TimeAction>() : nullptr;
    if (!action) action = new TimeAction();
    // Building the shared_ptr also fills weak_from_this, from which RegisterTimeAction takes its
    // share.
    return std::shared_ptr<TimeAction>(action);
}

} // namespace rp
