#pragma once

#include "engine/Routine.h"
#include "engine/Template.h"
#include "framework/BaseAction.h"
#include "framework/IUpdateComponent.h"
#include "framework/PoolManager.h"
#include "framework/SceneObjectPoolEntity.h"
#include "framework/ZeltoBaseComponent.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace rp {

class PoolComponent : public ZeltoBaseComponent, public IUpdateComponent {
public:
    PoolComponent() : mPoolManager(std::make_unique<PoolManager>()) {}

    // Scene settings.
    int32_t ReleaseClassObjectInterval = 30; // seconds between class-pool trims
    std::vector<SceneObjectPoolEntity> SceneObjectPoolGroups;

    template<class T>
    T* DequeueClassObject()
    {
        return mPoolManager->ClassObjectPool().Dequeue<T>();
    }
    template<class T>
    void EnqueueClassObject(T* obj)
    {
        mPoolManager->ClassObjectPool().Enqueue(obj);
    }
    template<class T>
    void SetClassObjectResideCount(uint8_t count)
    {
        mPoolManager->ClassObjectPool().SetResideCount<T>(count);
    }

    // Resident counts every pool component sets on its first frame. BaseParams (5) is declared
    // here; the layers above declare their pooled types (request routines 3, cache routines 5,
    // request-field dictionaries 3) when they register their components.
    template<class T>
    static void DeclareStartResideCount(uint8_t count)
    {
        DeclareStartResideCount(std::type_index(typeid(T)), count);
    }
    static void DeclareStartResideCount(std::type_index type, uint8_t count);

    // The value-holder allocations take mVarObjectLock before the pool lock.
    template<class T>
    T* DequeueVarObject()
    {
        std::lock_guard lock(mVarObjectLock);
        return mPoolManager->ClassObjectPool().Dequeue<T>();
    }
    template<class T>
    void EnqueueVarObject(T* item)
    {
        std::lock_guard lock(mVarObjectLock);
        mPoolManager->ClassObjectPool().Enqueue(item);
    }

    // A null template logs "物体为空" and does nothing else.
    void SceneObjectSpawn(uint8_t poolId, const Template* tmpl, const BaseAction<Node*>& onComponent);
    void SceneObjectDespawn(uint8_t poolId, Node* instance);
    // Starts the set-up routine over SceneObjectPoolGroups, with this node as parent.
    void InitSceneObjectPool();

    rp::ClassObjectPool& ClassObjectPool() { return mPoolManager->ClassObjectPool(); }
    rp::SceneObjectPool& SceneObjectPool() { return mPoolManager->SceneObjectPool(); }
    // Time of the last trim.
    float LastReleaseTime() const { return mReleaseClassObjectNextRunTime; }

    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void ShutDown() override;

private:
    Routine SetUpSceneObjectPools();

    std::unique_ptr<PoolManager> mPoolManager;
    float mReleaseClassObjectNextRunTime = 0;
    std::recursive_mutex mVarObjectLock;
};

} // namespace rp
