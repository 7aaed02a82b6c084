#pragma once

#include "engine/Node.h"
#include "engine/Template.h"
#include "framework/BaseAction.h"
#include "framework/SceneObjectPoolEntity.h"

#include <cstdint>
#include <map>

namespace rp {

// Hands out and takes back template instances through the pools the scene set up. Main thread.
class SceneObjectPool {
public:
    // Replaces an entity with the same id.
    void Register(const SceneObjectPoolEntity& entity) { mSpawnPoolDict[entity.PoolId] = entity; }
    const SceneObjectPoolEntity* Get(uint8_t poolId) const;

    // Registers `tmpl` with the pool's culling settings if it is new; then, when onComponent is
    // given, takes an instance and passes it on. An unknown pool id is logged and nothing happens.
    void Spawn(uint8_t poolId, const Template& tmpl, const BaseAction<Node*>& onComponent);
    // The instance becomes idle and hidden; false (logged) when the pool does not know it.
    bool Despawn(uint8_t poolId, Node* instance);

    void Dispose() { mSpawnPoolDict.clear(); }

private:
    std::map<uint8_t, SceneObjectPoolEntity> mSpawnPoolDict;
};

} // namespace rp
