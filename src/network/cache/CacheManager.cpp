#include "network/cache/CacheManager.h"

#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/CacheComponent.h"
#include "network/cache/CacheRoutine.h"

namespace rp {

namespace {
CacheRoutine* TakeRoutine()
{
    CacheRoutine* routine = GameEntry::Pool ? GameEntry::Pool->DequeueClassObject<CacheRoutine>() : nullptr;
    return routine ? routine : new CacheRoutine();
}

void GiveBack(CacheRoutine* routine)
{
    routine->mOnUpdate = nullptr;
    routine->mOnComplete = nullptr;
    routine->mCacheEntity = {};
    if (GameEntry::Pool)
        GameEntry::Pool->EnqueueClassObject(routine);
    else
        delete routine;
}
} // namespace

void CacheManager::CacheAsset(const AssetEntity& entity, BaseAction<float> onUpdate, BaseAction<CacheResult> onComplete)
{
    CacheRoutine* routine = TakeRoutine();
    auto update = [onUpdate](const AssetEntity&, uint64_t, float progress) {
        if (onUpdate)
            onUpdate(progress);
    };
    auto complete = [onComplete](CacheResult result, CacheRoutine* done) {
        GiveBack(done);
        if (onComplete)
            onComplete(std::move(result));
    };
    mOwner->StartRoutine(routine->Cache(mOwner, entity, update, complete));
}

} // namespace rp
