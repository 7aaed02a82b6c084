#include "procedures/ProcedureLogOn.h"

#include "framework/GameEntry.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

namespace rp {

void ProcedureLogOn::OnEnter()
{
    ProcedureBase::OnEnter();
    if (GameEntry::UI) GameEntry::UI->OpenUIForm(UIFormId::UILogOn);
}

void ProcedureLogOn::OnLeave()
{
    ProcedureBase::OnLeave();
    if (GameEntry::UI) GameEntry::UI->CloseAllForm();
}

} // namespace rp
