/*
 * Runs the class-object and scene-object pools. Waking registers for updates, stamps the trim
 * clock and starts the routine that builds a child node with a SpawnPool for each configured
 * group; starting applies the declared resident counts, and updates trim the class pool at
 * intervals. A group can serve spawns only once the routine has registered it.
 */
#include "framework/PoolComponent.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"

namespace rp {

void PoolComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    GameEntry::RegisterUpdateComponent(this);
    mReleaseClassObjectNextRunTime = Time::time();
    InitSceneObjectPool();
}

namespace {

std::vector<std::pair<std::type_index, uint8_t>>& StartResideCounts()
{
    static std::vector<std::pair<std::type_index, uint8_t>> counts{{std::type_index(typeid(BaseParams)), 5}};
    return counts;
}

} // namespace

// A repeated type overwrites its count, so declaring BaseParams with 8 replaces the initial 5.
// OnStart copies the list into the pool, so a later declaration doesn't reach a component that has
// already started.
void PoolComponent::DeclareStartResideCount(std::type_index type, uint8_t count)
{
    auto& counts = StartResideCounts();
    for (auto& [t, n] : counts)
        if (t == type) {
            n = count;
            return;
        }
    counts.emplace_back(type, count);
}

void PoolComponent::OnStart()
{
    for (const auto& [type, count] : StartResideCounts()) mPoolManager->ClassObjectPool().SetResideCount(type, count);
}

void PoolComponent::OnUpdate()
{
    const float now = Time::time();
    // With the last trim at 10 s and an interval of 30, the first frame past 40 s trims, and the
    // next wait counts from that frame.
    if (now > mReleaseClassObjectNextRunTime + static_cast<float>(ReleaseClassObjectInterval)) {
        mReleaseClassObjectNextRunTime = now;
        mPoolManager->ClassObjectPool().Release();
        GameEntry::Log(LogCategory::NORMAL, "释放类对象池");
    }
}

void PoolComponent::ShutDown()
{
    GameEntry::RemoveUpdateComponent(this);
    mPoolManager->Dispose();
}

void PoolComponent::SceneObjectSpawn(uint8_t poolId, const Template* tmpl, const BaseAction<Node*>& onComponent)
{
    if (!tmpl) {
        GameEntry::LogError("物体为空");
        return;
    }
    mPoolManager->SceneObjectPool().Spawn(poolId, *tmpl, onComponent);
}

void PoolComponent::SceneObjectDespawn(uint8_t poolId, Node* instance)
{
    mPoolManager->SceneObjectPool().Despawn(poolId, instance);
}

void PoolComponent::InitSceneObjectPool()
{
    StartRoutine(SetUpSceneObjectPools());
}

Routine PoolComponent::SetUpSceneObjectPools()
{
    for (size_t i = 0; i < SceneObjectPoolGroups.size(); ++i) {
        if (SpawnPool* preset = SceneObjectPoolGroups[i].Pool.Get()) {
            Node::Destroy(preset->GetNode());
            co_await NextFrame{};
            if (i >= SceneObjectPoolGroups.size()) co_return;
            SceneObjectPoolGroups[i].Pool.Reset();
        }
        // Bound only after the wait above, since a vector resized meanwhile would leave an earlier
        // reference dangling.
        SceneObjectPoolEntity& entity = SceneObjectPoolGroups[i];
        Node* group = Node::Create(entity.PoolName, GetNode());
        if (!group) co_return;
        group->Rect().localPosition = Vector3::Zero();
        SpawnPool* pool = group->AddComponent<SpawnPool>();
        pool->PoolName = entity.PoolName;
        entity.Pool = pool;
        // Register stores a copy, so Pool must be set first.
        mPoolManager->SceneObjectPool().Register(entity);
    }
}

} // namespace rp
