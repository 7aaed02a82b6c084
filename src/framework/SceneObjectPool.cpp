/*
 * Routes spawns and despawns by pool id to the SpawnPool registered for it, logging failed
 * lookups.
 */
#include "framework/SceneObjectPool.h"

#include "framework/GameEntry.h"

namespace rp {

const SceneObjectPoolEntity* SceneObjectPool::Get(uint8_t poolId) const
{
    auto it = mSpawnPoolDict.find(poolId);
    return it == mSpawnPoolDict.end() ? nullptr : &it->second;
}

void SceneObjectPool::Spawn(uint8_t poolId, const Template& tmpl, const BaseAction<Node*>& onComponent)
{
    const SceneObjectPoolEntity* entity = Get(poolId);
    // The entity can outlast its pool, so a dead reference is handled like an unknown id.
    SpawnPool* pool = entity ? entity->Pool.Get() : nullptr;
    if (!pool) {
        GameEntry::LogError("对象池{0}不存在", static_cast<int32_t>(poolId));
        return;
    }
    // Must precede pool->Spawn, which would otherwise add the template with default culling
    // settings.
    if (!pool->HasTemplate(tmpl)) pool->AddTemplate(tmpl, entity->CullSettings());
    // Without a callback nobody would receive the instance, so the call only registers the
    // template.
    if (!onComponent) return;
    if (Node* instance = pool->Spawn(tmpl)) onComponent(instance);
}

bool SceneObjectPool::Despawn(uint8_t poolId, Node* instance)
{
    const SceneObjectPoolEntity* entity = Get(poolId);
    SpawnPool* pool = entity ? entity->Pool.Get() : nullptr;
    if (!pool) {
        GameEntry::LogError("对象池{0}不存在", static_cast<int32_t>(poolId));
        return false;
    }
    if (!pool->Despawn(instance)) {
        GameEntry::LogError("对象池{0}没有这个物体", static_cast<int32_t>(poolId));
        return false;
    }
    return true;
}

} // namespace rp
