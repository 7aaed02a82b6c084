/*
 * Keeps an idle queue and a spawned list for each template, and remembers by instance id which
 * template a node came from. Spawn reuses an idle node or instantiates one under the pool's node;
 * Despawn hides it and queues it again; the per-frame Cull destroys surplus idle nodes in small
 * batches. Nodes are held through Ref, so each use checks that they still exist.
 */
#include "framework/SpawnPool.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <algorithm>

namespace rp {

SpawnPool::SubPool* SpawnPool::Find(const Template& tmpl)
{
    auto it = mPools.find(KeyOf(tmpl));
    return it == mPools.end() ? nullptr : &it->second;
}

const SpawnPool::SubPool* SpawnPool::Find(const Template& tmpl) const
{
    auto it = mPools.find(KeyOf(tmpl));
    return it == mPools.end() ? nullptr : &it->second;
}

bool SpawnPool::HasTemplate(const Template& tmpl) const
{
    return Find(tmpl) != nullptr;
}

void SpawnPool::AddTemplate(const Template& tmpl, SpawnCullSettings settings)
{
    if (HasTemplate(tmpl)) return;
    mPools.emplace(KeyOf(tmpl), SubPool{tmpl, settings, {}, {}, -1});
}

Node* SpawnPool::Spawn(const Template& tmpl)
{
    if (!HasTemplate(tmpl)) AddTemplate(tmpl, {});
    SubPool& pool = *Find(tmpl);
    // The longest-idle node goes first. References to nodes that are gone or about to be destroyed
    // are dropped on the way, and a new node is made only when the queue runs out.
    while (!pool.Idle.empty()) {
        Ref<Node> ref = pool.Idle.front();
        pool.Idle.pop_front();
        if (Node* node = ref.Get(); node && !node->IsDestroyPending()) {
            node->SetActive(true);
            pool.Spawned.push_back(ref);
            return node;
        }
    }
    auto made = tmpl.Instantiate(GetNode());
    if (!made) {
        Log::Error("SpawnPool " + PoolName + ": " + made.error());
        return nullptr;
    }
    Node* node = *made;
    node->SetActive(true);
    pool.Spawned.emplace_back(node);
    // The entry stays while the node is idle, so reuse needs no new one; Cull removes it when it
    // destroys the node.
    mOwnerOf[node->GetInstanceID()] = KeyOf(tmpl);
    return node;
}

bool SpawnPool::Despawn(Node* instance)
{
    if (!instance) return false;
    auto owner = mOwnerOf.find(instance->GetInstanceID());
    if (owner == mOwnerOf.end()) return false;
    SubPool& pool = mPools.at(owner->second);
    auto it =
        std::find_if(pool.Spawned.begin(), pool.Spawned.end(), [&](const Ref<Node>& r) { return r.Get() == instance; });
    if (it == pool.Spawned.end()) return false; // already idle
    pool.Spawned.erase(it);
    instance->SetActive(false);
    // The user may have moved the node elsewhere; bringing it back keeps idle nodes under the
    // pool.
    if (instance->GetParent() != GetNode()) instance->SetParent(GetNode());
    pool.Idle.emplace_back(instance);
    return true;
}

size_t SpawnPool::IdleCount(const Template& tmpl) const
{
    const SubPool* pool = Find(tmpl);
    if (!pool) return 0;
    return std::count_if(pool->Idle.begin(), pool->Idle.end(),
                         [](const Ref<Node>& r) { return r.Get() && !r->IsDestroyPending(); });
}

size_t SpawnPool::SpawnedCount(const Template& tmpl) const
{
    const SubPool* pool = Find(tmpl);
    if (!pool) return 0;
    return std::count_if(pool->Spawned.begin(), pool->Spawned.end(),
                         [](const Ref<Node>& r) { return r.Get() != nullptr; });
}

void SpawnPool::Cull(double now)
{
    for (auto& [key, pool] : mPools) {
        // Forget instances destroyed by others.
        std::erase_if(pool.Spawned, [](const Ref<Node>& r) { return !r.Get(); });
        // Nodes awaiting destruction go too, so the size used below counts only reusable ones.
        std::erase_if(pool.Idle, [](const Ref<Node>& r) { return !r.Get() || r->IsDestroyPending(); });
        if (!pool.Settings.CullDespawned) continue;
        // A negative NextCull means not yet scheduled: with a delay of 2, a first call at 10 s
        // sets 12 s, and nothing is culled before then.
        if (pool.NextCull < 0) pool.NextCull = now + pool.Settings.CullDelay;
        if (now < pool.NextCull) continue;
        pool.NextCull = now + pool.Settings.CullDelay;
        int32_t above = static_cast<int32_t>(pool.Idle.size()) - std::max(0, pool.Settings.CullAbove);
        // With 9 idle, CullAbove 5 and CullMaxPerPass 2, above is 4 and count 2, leaving 7 for the
        // next pass. With 3 idle, above is -2 and the loop doesn't run.
        int32_t count = std::min(above, std::max(0, pool.Settings.CullMaxPerPass));
        for (int32_t i = 0; i < count; ++i) {
            Ref<Node> ref = pool.Idle.front();
            pool.Idle.pop_front();
            if (Node* node = ref.Get()) {
                mOwnerOf.erase(node->GetInstanceID());
                Node::Destroy(node);
            }
        }
    }
}

void SpawnPool::Update()
{
    Cull(Time::time());
}

} // namespace rp
