#pragma once

#include "engine/Ref.h"
#include "framework/SpawnPool.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace rp {

// One scene-object pool as the scene configures it.
struct SceneObjectPoolEntity {
    uint8_t PoolId = 0;
    std::string PoolName;
    bool CullDespawned = true;
    int32_t CullAbove = 5;
    int32_t CullDelay = 2;
    int32_t CullMaxPerPass = 2;
    // Made by the pool set-up; one preset by code is destroyed and replaced.
    Ref<SpawnPool> Pool;

    SpawnCullSettings CullSettings() const { return {CullDespawned, CullAbove, CullDelay, CullMaxPerPass}; }
};

// Scene JSON: {"PoolId": 1, "PoolName": "Node", "CullDespawned": true, "CullAbove": 5, ...};
// missing keys keep their defaults.
inline void from_json(const nlohmann::json& j, SceneObjectPoolEntity& e)
{
    e.PoolId = j.value("PoolId", e.PoolId);
    e.PoolName = j.value("PoolName", e.PoolName);
    e.CullDespawned = j.value("CullDespawned", e.CullDespawned);
    e.CullAbove = j.value("CullAbove", e.CullAbove);
    e.CullDelay = j.value("CullDelay", e.CullDelay);
    e.CullMaxPerPass = j.value("CullMaxPerPass", e.CullMaxPerPass);
}

} // namespace rp
