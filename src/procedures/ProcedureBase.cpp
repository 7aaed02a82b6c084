/*
 * Logs a procedure's entry and exit by name and finds the services it works with.
 */
#include "procedures/ProcedureBase.h"

#include "framework/GameEntry.h"

namespace rp {

// Without a machine or an owner, the global context is used instead.
Services& ProcedureBase::Svc() const
{
    ProcedureManager* owner = CurrFsm ? CurrFsm->Owner() : nullptr;
    return owner ? owner->Svc() : GameEntry::Context();
}

void ProcedureBase::OnEnter()
{
    GameEntry::Log(LogCategory::PROCEDURE, std::string("OnEnter->") + Name());
}

void ProcedureBase::OnLeave()
{
    GameEntry::Log(LogCategory::PROCEDURE, std::string("OnLeave->") + Name());
}

} // namespace rp
