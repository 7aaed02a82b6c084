#pragma once

#include "engine/AsyncOp.h"
#include "engine/Routine.h"
#include "framework/AssetEntity.h"
#include "framework/BaseAction.h"
#include "network/cache/CachedAsset.h"
#include "platform/http/HttpClient.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

class CacheComponent;

// One cache load (pooled): cache first over "file://", else download, then write back.
class CacheRoutine {
public:
    Routine Cache(CacheComponent* owner, AssetEntity entity, BaseAction<AssetEntity, uint64_t, float> onUpdate,
                  BaseAction<CacheResult, CacheRoutine*> onComplete);
    // Back to the state of a routine fresh from the pool.
    void Reset();

    std::optional<AsyncOp<HttpResponse>> mCacheRequest;
    BaseAction<AssetEntity, uint64_t, float> mOnUpdate;
    BaseAction<CacheResult, CacheRoutine*> mOnComplete;
    uint64_t mCurrCachedSize = 0;
    AssetEntity mCacheEntity;

private:
    // The load itself; `writeBack` is the file a download is stored to, empty for cached files.
    Routine BeginCache(CacheComponent* owner, std::string url, AssetCategory category, std::string writeBack,
                       CacheResult& result);
};

} // namespace rp
