/*
 * Builds the procedure machine from an installed factory and keeps a plain pointer to it.
 * SetProcedureFactory must run before Init, which otherwise returns without a machine or a log
 * line.
 */
#include "session/ProcedureManager.h"

#include "framework/FsmComponent.h"
#include "framework/GameEntry.h"
#include "framework/ZeltoComponent.h"

namespace rp {

namespace {

std::function<ProcedureManager::StateList()>& Factory()
{
    // Created on first use, so a factory can be installed even during static initialisation.
    static std::function<ProcedureManager::StateList()> factory;
    return factory;
}

} // namespace

void ProcedureManager::SetProcedureFactory(std::function<StateList()> factory)
{
    Factory() = std::move(factory);
}

Services& ProcedureManager::Svc() const
{
    return mOwner ? mOwner->Svc() : GameEntry::Context();
}

void ProcedureManager::Init()
{
    // A second Init keeps the running machine.
    if (mCurrFsm || !Factory()) return;
    if (!Svc().Fsm) {
        GameEntry::LogError("ProcedureManager.Init: no state machine component");
        return;
    }
    mCurrFsm = Svc().Fsm->Create(this, Factory()());
}

void ProcedureManager::Dispose()
{
    // Only forgets the pointer, after which Init could build a new machine.
    mCurrFsm = nullptr;
}

} // namespace rp
