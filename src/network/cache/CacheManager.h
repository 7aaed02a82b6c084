#pragma once

#include "framework/AssetEntity.h"
#include "framework/BaseAction.h"
#include "framework/ManagerBase.h"
#include "network/cache/CachedAsset.h"

namespace rp {

class CacheComponent;

// Starts one pooled CacheRoutine per load; loads run side by side.
class CacheManager : public ManagerBase {
public:
    explicit CacheManager(CacheComponent* owner) : mOwner(owner) {}

    void CacheAsset(const AssetEntity& entity, BaseAction<float> onUpdate, BaseAction<CacheResult> onComplete);

private:
    CacheComponent* mOwner;
};

} // namespace rp
