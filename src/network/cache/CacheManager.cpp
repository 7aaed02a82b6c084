#include "network/cache/CacheManager.h"

#include "framework/GameEntry.h"
#include "framework/PoolLease.h"
#include "network/CacheComponent.h"
#include "network/cache/CacheRoutine.h"

namespace rp {

namespace {
// The run holds the routine's lease, so a load stopped midway (the component shutting down) gives
// its routine back too; a finished load gives it back before the caller hears the result.
Routine Run(PoolLease<CacheRoutine> routine, CacheComponent* owner, AssetEntity entity,
            BaseAction<AssetEntity, uint64_t, float> update, BaseAction<CacheResult> onComplete)
{
    auto complete = [&routine, onComplete = std::move(onComplete)](CacheResult result, CacheRoutine*) {
        routine.Reset();
        if (onComplete) onComplete(std::move(result));
    };
    co_await routine->Cache(owner, std::move(entity), std::move(update), std::move(complete));
}
} // namespace

void CacheManager::CacheAsset(const AssetEntity& entity, BaseAction<float> onUpdate, BaseAction<CacheResult> onComplete)
{
    auto update = [onUpdate](const AssetEntity&, uint64_t, float progress) {
        if (onUpdate) onUpdate(progress);
    };
    mOwner->StartRoutine(Run(PoolLease<CacheRoutine>::Take(), mOwner, entity, update, std::move(onComplete)));
}

} // namespace rp
