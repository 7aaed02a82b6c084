/*
 * Drives the procedure machine from the component's life cycle. OnAwake creates the manager,
 * OnStart lets it build the machine, and OnUpdate steps that machine until ShutDown lets go of it.
 * Until the machine exists, queries fall back to a default and state changes are dropped.
 */
#include "session/ProcedureComponent.h"

#include "framework/GameEntry.h"

namespace rp {

ProcedureComponent::ProcedureComponent() = default;
ProcedureComponent::~ProcedureComponent() = default;

void ProcedureComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    GameEntry::RegisterUpdateComponent(this);
    mProcedureManager = std::make_unique<ProcedureManager>(this);
}

void ProcedureComponent::OnStart()
{
    mProcedureManager->Init();
}

void ProcedureComponent::OnUpdate()
{
    // The manager is used unchecked, so OnAwake must have run; the machine may still be missing.
    if (auto* fsm = mProcedureManager->CurrFsm()) fsm->OnUpdate();
}

void ProcedureComponent::ShutDown()
{
    GameEntry::RemoveUpdateComponent(this);
    if (mProcedureManager) mProcedureManager->Dispose();
}

ProcedureState ProcedureComponent::CurrProcedureState() const
{
    auto* fsm = mProcedureManager ? mProcedureManager->CurrFsm() : nullptr;
    // The machine's state index is cast straight to the enum, so the procedures must be built in
    // the enum's order.
    return fsm ? static_cast<ProcedureState>(fsm->CurrStateType()) : ProcedureState::Launch;
}

FsmState<ProcedureManager>* ProcedureComponent::CurrProcedure() const
{
    auto* fsm = mProcedureManager ? mProcedureManager->CurrFsm() : nullptr;
    return fsm ? fsm->CurrState() : nullptr;
}

void ProcedureComponent::ChangeState(ProcedureState state)
{
    // A request made before Init is not queued for later.
    if (auto* fsm = mProcedureManager ? mProcedureManager->CurrFsm() : nullptr)
        fsm->ChangeState(static_cast<uint8_t>(state));
}

} // namespace rp
