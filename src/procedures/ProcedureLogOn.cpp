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

namespace {

void GiveBack(BaseParams* params)
{
    if (!params)
        return;
    if (GameEntry::Pool)
        GameEntry::Pool->EnqueueClassObject(params);
    else
        delete params;
}

} // namespace

void ProcedureGameLevel::OnDestroy()
{
    GiveBack(mGameListParams);
    mGameListParams = nullptr;
}

void ProcedureGameLevel::OnLeave()
{
    ProcedureBase::OnLeave();
    GiveBack(mGameListParams);
    BaseParams* params = GameEntry::Pool ? GameEntry::Pool->DequeueClassObject<BaseParams>() : nullptr;
    if (!params)
        params = new BaseParams();
    params->Reset();
    params->IntParam1 = GameEntry::Data && GameEntry::Data->Cache() ? GameEntry::Data->Cache()->CourseLevelId : 0;
    mGameListParams = params;
    if (GameEntry::UI)
        GameEntry::UI->OpenUIForm(UIFormId::UIGameList, params);
}

} // namespace rp
