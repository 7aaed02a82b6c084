#pragma once
// A named pool of template instances under one group node. Each template gets its own sub-pool
// with culling settings: idle (despawned) instances are hidden under the group node, and every
// CullDelay seconds at most CullMaxPerPass of those above CullAbove are destroyed.

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Template.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace rp {

struct SpawnCullSettings {
    bool CullDespawned = true;
    int32_t CullAbove = 5;
    int32_t CullDelay = 2;
    int32_t CullMaxPerPass = 2;
};

class SpawnPool : public Component {
public:
    std::string PoolName;

    bool HasTemplate(const Template& tmpl) const;
    // Registers the template's sub-pool; a template already known keeps its settings.
    void AddTemplate(const Template& tmpl, SpawnCullSettings settings);
    // An idle instance (made active) or a new one under the group node; null when the template
    // cannot be instanced (logged). Registers the template with default settings if needed.
    Node* Spawn(const Template& tmpl);
    // Hides the instance under the group node for reuse; false when it did not come from here.
    bool Despawn(Node* instance);

    size_t IdleCount(const Template& tmpl) const;
    size_t SpawnedCount(const Template& tmpl) const;

    // Culling check, also run by Update each frame.
    void Cull(double now);

    void Awake() override { JoinFrameList(); }
    void Update() override;

private:
    struct SubPool {
        Template Source;
        SpawnCullSettings Settings;
        std::vector<Ref<Node>> Spawned;
        std::deque<Ref<Node>> Idle;
        double NextCull = -1;
    };
    static const void* KeyOf(const Template& tmpl) { return &tmpl.Json(); }
    SubPool* Find(const Template& tmpl);
    const SubPool* Find(const Template& tmpl) const;

    std::unordered_map<const void*, SubPool> mPools;
    std::unordered_map<int32_t, const void*> mOwnerOf; // instance id → sub-pool key
};

} // namespace rp
