/*
 * Checks object reuse at three levels: the ClassObjectPool on its own, the PoolComponent that
 * trims it on a timer and also spawns scene nodes, and the holders and leases that give records
 * back by themselves. Objects move from Dequeue to the caller and back through Enqueue, and
 * Release trims what is idle. The tests watch this through pointer identity, idle counts and the
 * shared Counted::Live counter. Since that counter is static, the tests compare it with a value
 * read beforehand.
 */
#include "FrameworkFixture.h"

#include "engine/Template.h"
#include "framework/BaseParams.h"
#include "framework/ClassObjectPool.h"
#include "framework/FrameworkComponents.h"
#include "framework/PoolComponent.h"
#include "framework/PoolId.h"
#include "framework/PoolLease.h"
#include "framework/VarBool.h"
#include "framework/VarByte.h"
#include "framework/VarBytes.h"
#include "framework/VarColor.h"
#include "framework/VarFloat.h"
#include "framework/VarInt.h"
#include "framework/VarLong.h"
#include "framework/VarSceneNode.h"
#include "framework/VarSceneObject.h"
#include "framework/VarVector2.h"
#include "framework/VarVector3.h"

#include <atomic>
#include <thread>

namespace rp::test {
namespace {

// Counts live instances, to see what a pool frees.
struct Counted {
    // Atomic because the threading test creates and frees instances from several threads at once.
    static inline std::atomic<int> Live{0};
    Counted() { ++Live; }
    // Virtual so that deleting a child through a Counted pointer is valid, and so that typeid on
    // such a pointer's object yields the child's type, which the subclass test relies on.
    virtual ~Counted() { --Live; }
    int Value = 0;
};
struct CountedChild : Counted {};

// The fields set before Enqueue are still there after Dequeue, so whoever takes a used object must
// set every field it reads.
TEST(ClassObjectPoolTest, DequeueReturnsWhatWasGivenBackUnchanged)
{
    ClassObjectPool pool;
    BaseParams* p = pool.Dequeue<BaseParams>();
    ASSERT_NE(p, nullptr);
    p->SetInt(7, 8).SetString("x");
    pool.Enqueue(p);
    BaseParams* again = pool.Dequeue<BaseParams>();
    EXPECT_EQ(again, p);
    EXPECT_EQ(again->IntParam1, 7);
    EXPECT_EQ(again->IntParam2, 8);
    EXPECT_EQ(again->StringParam1, "x") << "the pool never resets what it hands out";
    // The only idle object is out again as `again`, so the queue is empty and this call has to
    // create a new one.
    BaseParams* fresh = pool.Dequeue<BaseParams>();
    EXPECT_NE(fresh, p);
    pool.Enqueue(again);
    pool.Enqueue(fresh);
}

TEST(ClassObjectPoolTest, QueuesAreFirstInFirstOut)
{
    ClassObjectPool pool;
    BaseParams* a = pool.Dequeue<BaseParams>();
    BaseParams* b = pool.Dequeue<BaseParams>();
    // Given back in the reverse of the order taken, to tell a queue from a stack: first in, first
    // out yields b then a, while a stack would yield a first.
    pool.Enqueue(b);
    pool.Enqueue(a);
    EXPECT_EQ(pool.Dequeue<BaseParams>(), b);
    EXPECT_EQ(pool.Dequeue<BaseParams>(), a);
    // Objects that have been taken belong to the caller, so the pool's destructor will not free
    // these two.
    delete a;
    delete b;
}

// The resident count is the number of idle objects a trim leaves behind. With six given back and
// five resident, one is freed; with three given back, nothing is, because the count is a ceiling
// and does not create objects.
TEST(ClassObjectPoolTest, TrimKeepsTheResidentCountPerType)
{
    struct Case {
        std::string Title;
        std::optional<uint8_t> Resident;
        int GivenBack;
        size_t IdleAfter;
    };
    const std::vector<Case> cases = {
        {"six back, five resident", 5, 6, 5},
        {"fewer than resident stay", 5, 3, 3},
        {"no resident count empties the queue", std::nullopt, 4, 0},
        {"resident zero empties the queue", 0, 2, 0},
    };
    for (const auto& c : cases) {
        ClassObjectPool pool;
        // Left unset for nullopt, so that a type without any resident count is tested apart from
        // one set to zero. Both end with an empty queue.
        if (c.Resident) pool.SetResideCount<Counted>(*c.Resident);
        int before = Counted::Live;
        std::vector<Counted*> objects;
        // All objects are taken before the first goes back. Taking and returning one at a time
        // would recycle a single object and leave one idle instead of GivenBack.
        for (int i = 0; i < c.GivenBack; ++i) objects.push_back(pool.Dequeue<Counted>());
        for (Counted* o : objects) pool.Enqueue(o);
        pool.Release();
        EXPECT_EQ(pool.IdleCount<Counted>(), c.IdleAfter) << c.Title;
        EXPECT_EQ(Counted::Live - before, static_cast<int>(c.IdleAfter)) << c.Title << ": trimmed objects are freed";
    }
}

// With one resident and the queue holding a then b, the trim frees a from the front. That is why b
// alone is deleted here: a no longer exists.
TEST(ClassObjectPoolTest, TrimDropsTheOldestFirst)
{
    ClassObjectPool pool;
    pool.SetResideCount<BaseParams>(1);
    BaseParams* a = pool.Dequeue<BaseParams>();
    BaseParams* b = pool.Dequeue<BaseParams>();
    pool.Enqueue(a);
    pool.Enqueue(b);
    pool.Release();
    EXPECT_EQ(pool.Dequeue<BaseParams>(), b);
    delete b;
}

// A type's queue comes into being on its first Dequeue, not on Enqueue. An object given back
// before that has nowhere to go, so the pool frees it, and the caller must not use the pointer
// afterwards.
TEST(ClassObjectPoolTest, AnObjectOfATypeNeverTakenIsDroppedAndFreed)
{
    ClassObjectPool pool;
    int before = Counted::Live;
    auto* stranger = new Counted();
    // A mark that tells the two objects apart by content; comparing addresses would prove nothing,
    // as the allocator may hand the freed address out again.
    stranger->Value = 99;
    pool.Enqueue(stranger);
    EXPECT_EQ(Counted::Live, before) << "dropped";
    EXPECT_FALSE(pool.HasQueue(typeid(Counted)));
    Counted* next = pool.Dequeue<Counted>();
    EXPECT_EQ(next->Value, 0) << "a new object";
    pool.Enqueue(next);
}

// The queue is chosen by the object's runtime type, not by the template argument of Enqueue.
// Filing the child under Counted would let a later Dequeue<Counted> return a CountedChild.
TEST(ClassObjectPoolTest, ASubclassHasItsOwnQueue)
{
    ClassObjectPool pool;
    Counted* base = pool.Dequeue<Counted>();
    CountedChild* child = pool.Dequeue<CountedChild>();
    pool.Enqueue<Counted>(child); // given back through its base: still its own exact type
    pool.Enqueue(base);
    EXPECT_EQ(pool.IdleCount<Counted>(), 1u);
    EXPECT_EQ(pool.IdleCount<CountedChild>(), 1u);
    EXPECT_EQ(pool.Dequeue<CountedChild>(), child);
    EXPECT_EQ(pool.Dequeue<Counted>(), base);
    delete child;
    delete base;
}

// Four threads each take and return two objects 2000 times, and trim at i = 0, 500, 1000 and 1500,
// so trims run against takes and returns of the other threads. Once all are joined every object is
// back, so the live instances must equal the idle ones: more would be a leak, fewer a double free.
TEST(ClassObjectPoolTest, ManyThreadsShareThePool)
{
    ClassObjectPool pool;
    int before = Counted::Live;
    std::atomic<int> nulls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                Counted* a = pool.Dequeue<Counted>();
                Counted* b = pool.Dequeue<Counted>();
                // Failures are tallied in an atomic and checked after the join, on the main
                // thread.
                if (!a || !b) ++nulls;
                pool.Enqueue(a);
                pool.Enqueue(b);
                if (i % 500 == 0) pool.Release();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(nulls.load(), 0);
    EXPECT_EQ(Counted::Live - before, static_cast<int>(pool.IdleCount<Counted>())) << "nothing lost or freed twice";
    // Dispose frees the idle objects regardless of resident counts, unlike Release.
    pool.Dispose();
    EXPECT_EQ(Counted::Live, before);
}

class PoolComponentTest : public FrameworkTest {
protected:
    // Registration comes after the base set-up because it goes through Host(). Doing it here lets
    // a test call MakeScene with nothing else to prepare.
    void SetUp() override
    {
        FrameworkTest::SetUp();
        BindFrameworkProperties();
        RegisterFrameworkComponents(Host().GetWorld().Registry());
    }

    // poolFields is inserted as raw JSON and must be a whole object. One frame runs before the
    // return, so the component's first-frame work, such as setting resident counts, is done by
    // then.
    PoolComponent* MakeScene(const std::string& poolFields = "{}")
    {
        auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}],
            "children": [{"name": "Pool", "components": [{"type": "PoolComponent", "fields": )" +
                                    poolFields + "}]}]}");
        EXPECT_TRUE(scene) << scene.error();
        auto root = scene->Instantiate();
        EXPECT_TRUE(root) << root.error();
        Host().Step(0.02f);
        return GameEntry::Pool;
    }
};

TEST_F(PoolComponentTest, TheFirstFrameSetsTheResidentCounts)
{
    PoolComponent* pool = MakeScene();
    ASSERT_NE(pool, nullptr);
    // at() throws when the type has no entry, so a missing resident count fails the test instead
    // of reading as zero.
    EXPECT_EQ(pool->ClassObjectPool().ClassObjectCount.at(typeid(BaseParams)), 5);
}

// Traced on the clock: 29.8 s passes without a trim, 0.4 s more crosses 30 s, and BaseParams falls
// from 8 to its resident 5 while Counted, without a resident count, falls to 0. Another 29 s stays
// short of the second trim and 1.5 s more crosses it.
TEST_F(PoolComponentTest, TrimsEveryThirtySecondsFromStart)
{
    PoolComponent* pool = MakeScene();
    ASSERT_NE(pool, nullptr);
    // Leaves eight BaseParams and one Counted idle, whether or not some were idle before: on the
    // second call five are reused and three created.
    auto fill = [&] {
        std::vector<BaseParams*> taken;
        for (int i = 0; i < 8; ++i) taken.push_back(pool->DequeueClassObject<BaseParams>());
        for (auto* p : taken) pool->EnqueueClassObject(p);
        pool->EnqueueClassObject(pool->DequeueClassObject<Counted>());
    };
    fill();
    // Started after the scene is up, so that start-up messages do not count; from here on there is
    // one Info message per trim.
    Log::Capture capture;
    Host().RunFor(29.8f, 0.02f);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<BaseParams>(), 8u) << "no trim before 30 s";
    EXPECT_EQ(capture.Count(LogLevel::Info), 0u);
    Host().RunFor(0.4f, 0.02f);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<BaseParams>(), 5u);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<Counted>(), 0u);
    EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{"释放类对象池"}));

    fill();
    Host().RunFor(29.f, 0.02f);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<BaseParams>(), 8u) << "the next trim is 30 s after the last";
    Host().RunFor(1.5f, 0.02f);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<BaseParams>(), 5u);
    EXPECT_EQ(capture.Count(LogLevel::Info), 2u);
}

// The field replaces the default of 30 s. The run is slightly longer than 10 s so that adding up
// float steps of 0.02 s cannot leave it short of the trim.
TEST_F(PoolComponentTest, TheSceneMaySetAnotherInterval)
{
    PoolComponent* pool = MakeScene(R"({"ReleaseClassObjectInterval": 10})");
    ASSERT_NE(pool, nullptr);
    pool->EnqueueClassObject(pool->DequeueClassObject<Counted>());
    Host().RunFor(10.2f, 0.02f);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<Counted>(), 0u);
}

// Alloc hands out a holder with one reference already counted, so the first owner calls Release
// without a Retain. Here the count goes 1, 2, 1, 0, and the holder returns to the pool at 0, not
// at the earlier Release.
TEST_F(PoolComponentTest, ValueHoldersCountReferencesAndGoBackAtZero)
{
    PoolComponent* pool = MakeScene();
    ASSERT_NE(pool, nullptr);
    VarInt* v = VarInt::Alloc(5);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Value, 5);
    EXPECT_EQ(static_cast<int32_t>(*v), 5);
    EXPECT_EQ(v->ReferenceCount(), 1);
    EXPECT_EQ(v->Type(), std::type_index(typeid(int32_t)));
    v->Retain();
    EXPECT_EQ(v->ReferenceCount(), 2);
    v->Release();
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<VarInt>(), 0u);
    v->Release();
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<VarInt>(), 1u) << "given back once";
    // The same holder comes back with its value and count set afresh. The pool resets nothing, so
    // Alloc has to do it.
    VarInt* again = VarInt::Alloc(9);
    EXPECT_EQ(again, v);
    EXPECT_EQ(again->Value, 9);
    EXPECT_EQ(again->ReferenceCount(), 1);

    VarFloat* f = VarFloat::Alloc(0.5f);
    EXPECT_EQ(f->Type(), std::type_index(typeid(float)));
    f->Release();
    again->Release();
}

// Runs one holder type through allocation, reading and release. The final idle count of exactly 1
// assumes that this pool has no idle holder of the type yet, so call it once per type and scene.
template<class Holder, class T>
void CheckHolder(PoolComponent& pool, T value)
{
    // The stored type T is deduced from the argument, which is why callers pass exact types such
    // as uint8_t{200} or Ref<Node>: a plain 200 would make T an int and fail the Type() check.
    Holder* h = Holder::Alloc(value);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(static_cast<T>(*h) == value) << typeid(Holder).name();
    EXPECT_EQ(h->Type(), std::type_index(typeid(T)));
    EXPECT_EQ(h->ReferenceCount(), 1);
    h->Release();
    EXPECT_EQ(pool.ClassObjectPool().template IdleCount<Holder>(), 1u) << typeid(Holder).name();
}

TEST_F(PoolComponentTest, EveryValueHolderAllocatesFromThePool)
{
    PoolComponent* pool = MakeScene();
    ASSERT_NE(pool, nullptr);
    Node* node = Node::Create("Held");
    CheckHolder<VarBool>(*pool, true);
    CheckHolder<VarByte>(*pool, uint8_t{200});
    CheckHolder<VarBytes>(*pool, std::vector<uint8_t>{1, 2, 3});
    CheckHolder<VarColor>(*pool, Color{0.1f, 0.2f, 0.3f, 1.f});
    CheckHolder<VarFloat>(*pool, 2.5f);
    CheckHolder<VarInt>(*pool, -7);
    // Does not fit in 32 bits, so a holder that narrowed the value would be caught.
    CheckHolder<VarLong>(*pool, int64_t{1} << 40);
    CheckHolder<VarSceneNode>(*pool, Ref<Node>(node));
    CheckHolder<VarSceneObject>(*pool, Ref<Node>(node));
    CheckHolder<VarVector2>(*pool, Vector2{1, 2});
    CheckHolder<VarVector3>(*pool, Vector3{1, 2, 3});
}

// A count already at zero stays there: one error is logged and the holder is not queued a second
// time. Queued twice, it would be handed to two owners at once.
TEST_F(PoolComponentTest, ReleasingAHolderWithNoReferenceIsAnErrorNotAWrapAround)
{
    PoolComponent* pool = MakeScene();
    ASSERT_NE(pool, nullptr);
    VarInt* v = VarInt::Alloc(1);
    v->Release();
    // Begins after the valid Release, so the one error counted belongs to the second call.
    Log::Capture capture;
    v->Release(); // a caller's mistake: the holder is already back in the pool
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_EQ(v->ReferenceCount(), 0);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<VarInt>(), 1u) << "not given back twice";
}

// The first group leaves out the culling fields and shows the defaults: keep 5, check every 2 s,
// remove at most 2 per pass. The second overrides them. Each of the two settings is found by its
// PoolId, and the spawn pool gets a node named after PoolName below the component's own node.
TEST_F(PoolComponentTest, SceneObjectPoolsComeFromTheSceneSettings)
{
    PoolComponent* pool = MakeScene(R"({"SceneObjectPoolGroups": [
        {"PoolId": 1, "PoolName": "Node"},
        {"PoolId": 2, "PoolName": "UIItem", "CullAbove": 1, "CullDelay": 2, "CullMaxPerPass": 1}]})");
    ASSERT_NE(pool, nullptr);
    const SceneObjectPoolEntity* node = pool->SceneObjectPool().Get(PoolId::Node);
    const SceneObjectPoolEntity* item = pool->SceneObjectPool().Get(PoolId::UIItem);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(node->CullAbove, 5);
    EXPECT_EQ(node->CullDelay, 2);
    EXPECT_EQ(node->CullMaxPerPass, 2);
    EXPECT_TRUE(node->CullDespawned);
    EXPECT_EQ(item->CullAbove, 1);
    ASSERT_TRUE(item->Pool);
    EXPECT_EQ(item->Pool->GetNode()->GetParent(), pool->GetNode());
    EXPECT_EQ(item->Pool->GetNode()->Name, "UIItem");
}

TEST_F(PoolComponentTest, SpawnReusesDespawnedInstancesAndCullsTheSurplus)
{
    PoolComponent* pool = MakeScene(R"({"SceneObjectPoolGroups": [
        {"PoolId": 2, "PoolName": "UIItem", "CullAbove": 1, "CullDelay": 2, "CullMaxPerPass": 1}]})");
    ASSERT_NE(pool, nullptr);
    auto item = Template::Load(R"({"name": "UICourseItem", "children": [{"name": "Title"}]})");
    ASSERT_TRUE(item);
    SpawnPool* spawn = pool->SceneObjectPool().Get(PoolId::UIItem)->Pool.Get();

    // With a null callback nobody could receive the instance, so the call just registers the
    // template with the spawn pool.
    pool->SceneObjectSpawn(PoolId::UIItem, &*item, nullptr);
    EXPECT_TRUE(spawn->HasTemplate(*item)) << "registered";
    EXPECT_EQ(spawn->SpawnedCount(*item), 0u) << "nothing taken without a callback";

    std::vector<Node*> got;
    // The callback runs inside the call: the vector is checked right after the loop with no frame
    // stepped. With nothing despawned yet, the instances are all distinct.
    for (int i = 0; i < 4; ++i) pool->SceneObjectSpawn(PoolId::UIItem, &*item, [&](Node* n) { got.push_back(n); });
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[0]->Find("Title"), nullptr);

    pool->SceneObjectDespawn(PoolId::UIItem, got[0]);
    EXPECT_FALSE(got[0]->ActiveSelf()) << "idle and hidden";
    Node* reused = nullptr;
    pool->SceneObjectSpawn(PoolId::UIItem, &*item, [&](Node* n) { reused = n; });
    EXPECT_EQ(reused, got[0]);
    EXPECT_TRUE(reused->ActiveSelf());

    // got[0] is the instance that was despawned and spawned again, so this list covers all four
    // spawned nodes and gives each back once.
    for (Node* n : got) pool->SceneObjectDespawn(PoolId::UIItem, n);
    EXPECT_EQ(spawn->IdleCount(*item), 4u);
    // At most one per check, every two seconds, down to one idle.
    std::vector<size_t> idle;
    // Each run slightly exceeds the 2 s CullDelay, so it lets one check pass. From four idle, one
    // goes per check (CullMaxPerPass 1) until CullAbove 1 is reached; the last two runs find no
    // surplus.
    for (int i = 0; i < 5; ++i) {
        Host().RunFor(2.1f, 0.05f);
        idle.push_back(spawn->IdleCount(*item));
    }
    EXPECT_EQ(idle, (std::vector<size_t>{3, 2, 1, 1, 1}));
}

// The callback is not run with a null node; the error message is the sole sign of the failure, so
// a caller waiting for the callback gets nothing.
TEST_F(PoolComponentTest, ANullTemplateIsLoggedAndNothingSpawns)
{
    PoolComponent* pool = MakeScene(R"({"SceneObjectPoolGroups": [{"PoolId": 1, "PoolName": "Node"}]})");
    ASSERT_NE(pool, nullptr);
    Log::Capture capture;
    bool called = false;
    pool->SceneObjectSpawn(PoolId::Node, nullptr, [&](Node*) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(capture.Texts(LogLevel::Error), (std::vector<std::string>{"物体为空"}));
}

// The component stays usable as an object after RunShutDown, but its pools are empty: the idle
// Counted is freed, the scene pool lookup returns null, and no component is left to be updated
// each frame.
TEST_F(PoolComponentTest, ShutDownEmptiesBothPoolsAndLeavesTheFrameList)
{
    PoolComponent* pool = MakeScene(R"({"SceneObjectPoolGroups": [{"PoolId": 1, "PoolName": "Node"}]})");
    ASSERT_NE(pool, nullptr);
    int before = Counted::Live;
    pool->EnqueueClassObject(pool->DequeueClassObject<Counted>());
    EXPECT_EQ(Counted::Live, before + 1);
    pool->RunShutDown();
    EXPECT_EQ(Counted::Live, before);
    EXPECT_EQ(pool->SceneObjectPool().Get(PoolId::Node), nullptr);
    EXPECT_EQ(GameEntry::UpdateComponentCount(), 0u);
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// Unlike a plain Dequeue, a lease yields a record with default fields, though the same pool keeps
// what it is given unchanged.
TEST_F(PoolComponentTest, ALeaseGivesItsRecordBackCleanWhenItEnds)
{
    PoolComponent* pool = MakeScene();
    ASSERT_NE(pool, nullptr);
    // Expected to be zero in a fresh scene: Take then creates a record, and giving it back adds
    // one. With a record already idle, take and return would cancel out and the count would not
    // grow.
    const size_t idle = pool->ClassObjectPool().IdleCount<BaseParams>();
    BaseParams* seen = nullptr;
    {
        PoolLease<BaseParams> lease = PoolLease<BaseParams>::Take();
        ASSERT_TRUE(lease);
        lease->SetInt(5).SetString("kept?");
        seen = lease.Get();
        // The move hands over the duty to give back. Both leases end at the closing brace, and the
        // emptied one must do nothing, or the record would be queued twice.
        PoolLease<BaseParams> moved = std::move(lease);
        EXPECT_FALSE(lease) << "a moved-from lease holds nothing";
        EXPECT_EQ(moved.Get(), seen);
    }
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<BaseParams>(), idle + 1) << "given back exactly once";
    PoolLease<BaseParams> again = PoolLease<BaseParams>::Take();
    EXPECT_EQ(again->IntParam1, 0);
    EXPECT_FALSE(again->StringParam1.has_value()) << "a taken record is clean";
}

// Counted from idle: the first Take gives idle - 1, the second idle - 2, and the assignment
// returns the earlier record, giving idle - 1 again. The new record is taken before the old one
// goes back, so the two differ. The second Reset finds the lease empty and changes nothing.
TEST_F(PoolComponentTest, AssigningALeaseGivesTheEarlierRecordBack)
{
    PoolComponent* pool = MakeScene();
    ASSERT_NE(pool, nullptr);
    // Two idle records, so both takes below come from the pool.
    PoolLease<BaseParams>::Take().Reset();
    {
        auto a = PoolLease<BaseParams>::Take();
        auto b = PoolLease<BaseParams>::Take();
    }
    const size_t idle = pool->ClassObjectPool().IdleCount<BaseParams>();
    ASSERT_GE(idle, 2u);
    PoolLease<BaseParams> slot = PoolLease<BaseParams>::Take();
    BaseParams* first = slot.Get();
    slot = PoolLease<BaseParams>::Take();
    EXPECT_NE(slot.Get(), first);
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<BaseParams>(), idle - 1) << "one taken, the earlier one back";
    slot.Reset();
    slot.Reset();
    EXPECT_EQ(pool->ClassObjectPool().IdleCount<BaseParams>(), idle) << "given back once";
}

// Uses plain TEST, with no fixture and no scene, so that GameEntry::Pool is null. Take then
// creates the record itself, and the end of the lease deletes it instead of queueing it.
TEST(PoolLeaseTest, WithoutAPoolTheRecordIsMadeAndFreed)
{
    ASSERT_EQ(GameEntry::Pool, nullptr);
    const int before = Counted::Live;
    {
        PoolLease<Counted> lease = PoolLease<Counted>::Take();
        EXPECT_EQ(Counted::Live, before + 1);
    }
    EXPECT_EQ(Counted::Live, before);
}

} // namespace
} // namespace rp::test
