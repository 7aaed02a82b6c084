// The class pool's trims keep the resident counts of the network's pooled objects and of the
// event records; before, only the event records had one and a trim freed every idle routine.

#include "engine/ComponentRegistry.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/FieldDictionary.h"
#include "network/HttpRoutine.h"
#include "network/NetworkComponents.h"
#include "network/cache/CacheRoutine.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

namespace rp::test {
namespace {

template<class T>
size_t IdleAfterTrim(PoolComponent& pool, int given)
{
    std::vector<T*> taken;
    for (int i = 0; i < given; ++i) taken.push_back(pool.DequeueClassObject<T>());
    for (T* t : taken) pool.EnqueueClassObject(t);
    pool.ClassObjectPool().Release();
    return pool.ClassObjectPool().IdleCount<T>();
}

TEST(ResidentCounts, ATrimKeepsEachPooledTypesResidentCount)
{
    TestServices services;
    ComponentRegistry registry;
    RegisterNetworkComponents(registry);
    {
        HeadlessHost host;
        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        PoolComponent* pool = Node::Create("Pool", entry)->AddComponent<PoolComponent>();
        host.Step(1.f / 60.f);
        EXPECT_EQ(IdleAfterTrim<BaseParams>(*pool, 7), 5u);
        EXPECT_EQ(IdleAfterTrim<HttpRoutine>(*pool, 7), 3u);
        EXPECT_EQ(IdleAfterTrim<CacheRoutine>(*pool, 7), 5u);
        EXPECT_EQ(IdleAfterTrim<FieldDictionary>(*pool, 7), 3u);
    }
}

} // namespace
} // namespace rp::test
