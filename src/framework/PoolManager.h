/*
 * Keeps the class-object pool and the scene-object pool as members and lends them out by
 * reference, so those references last only as long as this manager.
 */
#pragma once

#include "framework/ClassObjectPool.h"
#include "framework/ManagerBase.h"
#include "framework/SceneObjectPool.h"

namespace rp {

class PoolManager : public ManagerBase {
public:
    rp::ClassObjectPool& ClassObjectPool() { return mClassObjectPool; }
    rp::SceneObjectPool& SceneObjectPool() { return mSceneObjectPool; }

    void Dispose()
    {
        mClassObjectPool.Dispose();
        mSceneObjectPool.Dispose();
    }

private:
    rp::ClassObjectPool mClassObjectPool;
    rp::SceneObjectPool mSceneObjectPool;
};

} // namespace rp
