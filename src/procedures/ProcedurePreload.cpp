/*
 * Starts the table load and drives a progress value towards a target that stands at 99 while
 * tables load and at 100 afterwards. Table events come in through the common event bus: one
 * handler counts single tables and raises the event for the whole set, which the other handler
 * answers by raising the target. OnUpdate moves the value, publishes it in one leased record and,
 * at the end, changes to LogOn.
 */
#include "procedures/ProcedurePreload.h"

#include "engine/Time.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "framework/SysEventId.h"
#include "framework/TimeAction.h"
#include "framework/TimeComponent.h"
#include "session/ProcedureState.h"
#include "tables/DataTableComponent.h"

namespace rp {

namespace {

CommonEvent* Events(const Services& svc)
{
    return svc.Event ? svc.Event->CommonEvent : nullptr;
}

} // namespace

void ProcedurePreload::OnEnter()
{
    ProcedureBase::OnEnter();
    // Both listeners must be in place before LoadDataTable is called, or tables that finish early
    // would go uncounted.
    if (CommonEvent* events = Events(Svc())) {
        events->AddEventListener(SysEventId::LoadOneDataTabelComplete, this,
                                 &ProcedurePreload::OnLoadOneDataTableComplete);
        events->AddEventListener(SysEventId::LoadDataTableComplete, this, &ProcedurePreload::OnLoadDataTableComplete);
    }
    GameEntry::Log(LogCategory::NORMAL, "预加载开始");
    mPreloadParams = PoolLease<BaseParams>::Take();
    if (CommonEvent* events = Events(Svc())) events->Dispatch(SysEventId::PreloadBegin);
    mTargetProgress = 99;
    if (Svc().DataTable && Svc().DataTable->DataTableManager)
        Svc().DataTable->DataTableManager->LoadDataTable();
    else
        GameEntry::LogError("ProcedurePreload: no data table component");
}

void ProcedurePreload::OnLoadOneDataTableComplete(const EventUserData& data)
{
    const std::string name = data.Text() ? *data.Text() : std::string();
    GameEntry::Log(LogCategory::RESOURCE, "表格=>{0} 加载完毕", name);
    if (!Svc().DataTable || !Svc().DataTable->DataTableManager) return;
    DataTableManager& tables = *Svc().DataTable->DataTableManager;
    // The count lives in the table manager but is advanced here, once per table event. When it
    // equals the total, the event sent below comes back to OnLoadDataTableComplete.
    ++tables.CurrLoadTableCount;
    if (tables.CurrLoadTableCount == tables.TotalTableCount)
        if (CommonEvent* events = Events(Svc())) events->Dispatch(SysEventId::LoadDataTableComplete);
}

void ProcedurePreload::OnLoadDataTableComplete(const EventUserData&)
{
    GameEntry::Log(LogCategory::NORMAL, "加载所有表完毕");
    // Without a time service there is no delay, and the target goes to 100 at once.
    if (!Svc().Time) {
        mTargetProgress = 100;
        return;
    }
    mHoldTimer = Svc().Time->CreateTimeAction();
    mHoldTimer->Init(1.f, 0.f, 0, nullptr, nullptr, [this] { mTargetProgress = 100; })->Run();
}

void ProcedurePreload::OnUpdate()
{
    // The record doubles as the running flag: before entry and after completion it is empty, and
    // updates do nothing.
    if (!mPreloadParams) return;
    // A value between the target and 100 takes neither branch: at 99.4 with a target of 99,
    // nothing is sent in that frame.
    if (mCurrProgress <= mTargetProgress) {
        // Scaling by the frame time keeps the pace independent of the frame rate: a frame of 0.02
        // s adds 0.8.
        mCurrProgress += 40.f * Time::deltaTime();
        mPreloadParams->FloatParam1 = mCurrProgress;
        if (CommonEvent* events = Events(Svc()))
            events->Dispatch(SysEventId::PreloadUpdate, EventUserData(mPreloadParams.Get()));
    } else if (mCurrProgress >= 100) {
        // The last step can overshoot, as in 99.8 + 0.8 = 100.6, so the value is set back and the
        // final update reports exactly 100.
        mCurrProgress = 100;
        mPreloadParams->FloatParam1 = 100;
        if (CommonEvent* events = Events(Svc()))
            events->Dispatch(SysEventId::PreloadUpdate, EventUserData(mPreloadParams.Get()));
        GameEntry::Log(LogCategory::NORMAL, "预加载完毕");
        if (CommonEvent* events = Events(Svc())) events->Dispatch(SysEventId::PreloadComplete);
        // Given back before the state change; the reset in OnLeave then finds nothing left to
        // return.
        mPreloadParams.Reset();
        CurrFsm->ChangeState(static_cast<uint8_t>(ProcedureState::LogOn));
    }
}

void ProcedurePreload::OnLeave()
{
    ProcedureBase::OnLeave();
    // A run stopped during the preload gives its record back here.
    mPreloadParams.Reset();
    if (CommonEvent* events = Events(Svc())) {
        // Removal needs a handler built from the same object and method as the one added on entry.
        events->RemoveEventListener(SysEventId::LoadOneDataTabelComplete,
                                    CommonEvent::HandlerType(this, &ProcedurePreload::OnLoadOneDataTableComplete));
        events->RemoveEventListener(SysEventId::LoadDataTableComplete,
                                    CommonEvent::HandlerType(this, &ProcedurePreload::OnLoadDataTableComplete));
    }
}

} // namespace rp
