/*
 * Loads the game scene on entry and, on leaving, unloads it and opens the song list. The list gets
 * its course level through a pooled record that this procedure keeps leased after it has left.
 */
#include "procedures/ProcedureGameLevel.h"

#include "engine/SceneManager.h"
#include "engine/World.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

namespace rp {

namespace {

constexpr const char* kGameScene = "Scene_Alien1";

} // namespace

void ProcedureGameLevel::OnEnter()
{
    ProcedureBase::OnEnter();
    if (World* world = World::Current()) world->Scenes().LoadSceneAsync(kGameScene);
}

void ProcedureGameLevel::OnDestroy()
{
    mGameListParams.Reset();
}

void ProcedureGameLevel::OnLeave()
{
    ProcedureBase::OnLeave();
    // A level left another way than through its result still takes its scene along.
    if (World* world = World::Current(); world && world->Scenes().IsLoaded(kGameScene))
        world->Scenes().UnloadSceneAsync(kGameScene);
    // Replaces the lease of the previous leave; a local lease would end before the form reads the
    // record.
    mGameListParams = PoolLease<BaseParams>::Take();
    // With no data component or cache, the level id falls back to 0.
    mGameListParams->IntParam1 = Svc().Data && Svc().Data->Cache() ? Svc().Data->Cache()->CourseLevelId : 0;
    if (Svc().UI) Svc().UI->OpenUIForm(UIFormId::UIGameList, mGameListParams.Get());
}

} // namespace rp
