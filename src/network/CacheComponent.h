#pragma once

#include "framework/AssetEntity.h"
#include "framework/BaseAction.h"
#include "framework/IUpdateComponent.h"
#include "framework/ZeltoBaseComponent.h"
#include "network/cache/CachedAsset.h"
#include "platform/http/HttpClient.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rp {

class CacheManager;

// GameEntry::Cache: assets of the asset server kept under the user's data folder, one folder per
// category; every load looks there first.
class CacheComponent : public ZeltoBaseComponent, public IUpdateComponent {
public:
    CacheComponent();
    ~CacheComponent() override;

    // Setting: the storage root; empty means the user's data folder.
    std::string StorageRoot;
    // A download's temporary file untouched this long (and for twice the HTTP client's stall
    // period) is left over from a run that was stopped midway, and goes at the next start. A live
    // transfer writes at least once per stall period or is aborted, so another instance running on
    // the same folder never loses one.
    int StaleDownloadSeconds = 600;
    // Settings: limits of one download of a song, score or picture (larger than a web API reply's).
    int MaxDownloadBytes = 256 << 20;
    int DownloadTimeoutSeconds = 1800;

    std::string RootPath() const;
    std::string CachePath() const { return RootPath() + "/Cache"; }
    // Where downloaded songs (score and audio) are kept.
    std::string SongPath() const { return RootPath() + "/music"; }
    std::string GetCachePath(AssetCategory category, const std::string& name) const;
    std::string GetLocalPath(AssetCategory category) const;
    bool CheckCache(const AssetEntity& entity, std::string& path) const;
    bool CheckAudio(int32_t id) const;

    void CacheAsset(const AssetEntity& entity, BaseAction<float> onUpdate, BaseAction<CacheResult> onComplete);
    void CacheAudio(const std::string& name, BaseAction<std::shared_ptr<AudioClip>> onComplete,
                    BaseAction<float> onUpdate = nullptr);
    void CacheSprite(const std::string& name, BaseAction<std::optional<CachedSprite>> onComplete,
                     BaseAction<float> onUpdate = nullptr);
    void CacheScore(const std::string& name, BaseAction<std::optional<std::string>> onComplete,
                    BaseAction<float> onUpdate = nullptr);
    void CacheAudio(int32_t id, BaseAction<std::shared_ptr<AudioClip>> onComplete, BaseAction<float> onUpdate = nullptr)
    {
        CacheAudio(std::to_string(id), std::move(onComplete), std::move(onUpdate));
    }
    void CacheSprite(int32_t id, BaseAction<std::optional<CachedSprite>> onComplete,
                     BaseAction<float> onUpdate = nullptr)
    {
        CacheSprite(std::to_string(id), std::move(onComplete), std::move(onUpdate));
    }
    void CacheScore(int32_t id, BaseAction<std::optional<std::string>> onComplete, BaseAction<float> onUpdate = nullptr)
    {
        CacheScore(std::to_string(id), std::move(onComplete), std::move(onUpdate));
    }

    void ClearCache(const AssetEntity& entity);
    void ClearCache(AssetCategory category);
    void ClearCache();

    // The sprite name a loaded picture of the entity is registered under.
    std::string SpriteName(const AssetEntity& entity) const;

    // The transport: the HTTP component's client, else one of its own polled every frame.
    IHttpClient& Client();
    void SetClient(std::unique_ptr<IHttpClient> client) { mOwnClient = std::move(client); }

    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void ShutDown() override;

    CacheManager* Manager() { return mCacheManager.get(); }

    // Removes leftover temporary download files from the download folders; the number removed.
    size_t RemoveStaleDownloads();

private:
    std::string SourceUrl() const;

    std::unique_ptr<CacheManager> mCacheManager;
    std::unique_ptr<IHttpClient> mOwnClient;
};

// Folder name and file extension of a category ("thumb" and ".jpg" ...; NONE has neither).
std::string CategoryFolder(AssetCategory category);
std::string CategoryExtension(AssetCategory category);

} // namespace rp
