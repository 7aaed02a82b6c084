/*
 * Opens the log-on form on entry and closes all forms on leaving, so the next procedure starts
 * with none open.
 */
#include "procedures/ProcedureLogOn.h"

#include "framework/GameEntry.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

namespace rp {

void ProcedureLogOn::OnEnter()
{
    ProcedureBase::OnEnter();
    if (Svc().UI) Svc().UI->OpenUIForm(UIFormId::UILogOn);
}

void ProcedureLogOn::OnLeave()
{
    ProcedureBase::OnLeave();
    if (Svc().UI) Svc().UI->CloseAllForm();
}

} // namespace rp
