#include "procedures/ProcedureBase.h"

#include "framework/GameEntry.h"

namespace rp {

void ProcedureBase::OnEnter()
{
    GameEntry::Log(LogCategory::PROCEDURE, std::string("OnEnter->") + Name());
}

void ProcedureBase::OnLeave()
{
    GameEntry::Log(LogCategory::PROCEDURE, std::string("OnLeave->") + Name());
}

} // namespace rp
