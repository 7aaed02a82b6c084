/*
 * Joins the per-frame list after the base has awakened and leaves it before the base is torn down.
 */
#include "ui/UIUpdatedForm.h"

#include "framework/GameEntry.h"

namespace rp {

void UIUpdatedForm::OnAwake()
{
    UIFormBase::OnAwake();
    GameEntry::RegisterUpdateComponent(this);
}

void UIUpdatedForm::OnZeltoDestroy()
{
    GameEntry::RemoveUpdateComponent(this);
    UIFormBase::OnZeltoDestroy();
}

} // namespace rp
