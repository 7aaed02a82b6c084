#include "procedures/ProcedureLogOn.h"

#include "engine/SceneManager.h"
#include "engine/World.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "session/DataComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

namespace rp {

void ProcedureLogOn::OnEnter()
{
    ProcedureBase::OnEnter();
    if (GameEntry::UI)
        GameEntry::UI->OpenUIForm(UIFormId::UILogOn);
}

void ProcedureLogOn::OnLeave()
{
    ProcedureBase::OnLeave();
    if (GameEntry::UI)
        GameEntry::UI->CloseAllForm();
}

void ProcedureGameLevel::OnEnter()
{
    ProcedureBase::OnEnter();
    if (World* world = World::Current())
        world->Scenes().LoadSceneAsync("Scene_Alien1");
}

void ProcedureGameLevel::OnDestroy()
{
    mGameListParams.Reset();
}

void ProcedureGameLevel::OnLeave()
{
    ProcedureBase::OnLeave();
    mGameListParams = PoolLease<BaseParams>::Take();
    mGameListParams->IntParam1 = GameEntry::Data && GameEntry::Data->Cache() ? GameEntry::Data->Cache()->CourseLevelId : 0;
    if (GameEntry::UI)
        GameEntry::UI->OpenUIForm(UIFormId::UIGameList, mGameListParams.Get());
}

} // namespace rp
