#include "session/ProcedureManager.h"

#include "framework/FsmComponent.h"
#include "framework/GameEntry.h"

namespace rp {

namespace {

std::function<ProcedureManager::StateList()>& Factory()
{
    static std::function<ProcedureManager::StateList()> factory;
    return factory;
}

} // namespace

void ProcedureManager::SetProcedureFactory(std::function<StateList()> factory)
{
    Factory() = std::move(factory);
}

void ProcedureManager::Init()
{
    if (mCurrFsm || !Factory()) return;
    if (!GameEntry::Fsm) {
        GameEntry::LogError("ProcedureManager.Init: no state machine component");
        return;
    }
    mCurrFsm = GameEntry::Fsm->Create(this, Factory()());
}

void ProcedureManager::Dispose()
{
    mCurrFsm = nullptr;
}

} // namespace rp
