/*
 * Gives the rest of the program cached pictures, sounds and scores by name: it builds an asset's
 * remote and local paths and hands the fetch to CacheManager. The typed calls wrap CacheAsset,
 * unpack the part of the result they need and report a failure as an empty value. OnAwake creates
 * the manager, so requests before it or after ShutDown fail at once. The component also installs
 * itself as the source of head pictures and audio clips, and ShutDown takes both hooks away again.
 */
#include "network/CacheComponent.h"

#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "framework/AudioComponent.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/cache/CacheFiles.h"
#include "network/cache/CacheManager.h"
#include "platform/PlatformPaths.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/storage/AtomicFileWriter.h"
#include "session/DataComponent.h"
#include "session/SysData.h"
#include "session/UserData.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace rp {

// The same name serves the remote URL, the local folder and the sprite name, so changing one here
// moves all three.
std::string CategoryFolder(AssetCategory category)
{
    switch (category) {
        case AssetCategory::THUMB:
            return "thumb";
        case AssetCategory::AUDIO:
            return "audio";
        case AssetCategory::SCORE:
            return "score";
        case AssetCategory::NONE:
            break;
    }
    return "none";
}

std::string CategoryExtension(AssetCategory category)
{
    switch (category) {
        case AssetCategory::THUMB:
            return ".jpg";
        case AssetCategory::AUDIO:
            return ".mp3";
        case AssetCategory::SCORE:
            return ".json";
        case AssetCategory::NONE:
            break;
    }
    return "";
}

CacheComponent::CacheComponent() = default;
CacheComponent::~CacheComponent() = default;

// Worked out on each call, so a StorageRoot set later takes effect at once. The platform's cache
// folder is used only while it is empty.
std::string CacheComponent::RootPath() const
{
    if (!StorageRoot.empty()) return StorageRoot;
    return PlatformPaths::FromEnvironment().CacheFolder.generic_string();
}

// Empty while the session data is not there or the channel has no URL; asset paths are then
// relative, such as "audio/7.mp3".
std::string CacheComponent::SourceUrl() const
{
    if (GameEntry::Data && GameEntry::Data->Sys())
        return GameEntry::Data->Sys()->CurrChannelConfig().SourceUrl.value_or("");
    return "";
}

// Nothing is put between the source URL and the folder, so the configured URL has to end with its
// own slash.
std::string CacheComponent::GetCachePath(AssetCategory category, const std::string& name) const
{
    return SourceUrl() + CategoryFolder(category) + "/" + name + CategoryExtension(category);
}

std::string CacheComponent::GetLocalPath(AssetCategory category) const
{
    return CachePath() + "/" + CategoryFolder(category);
}

// The path is filled in even when the file is missing, so only the return value tells whether it
// is cached. It stays empty for category NONE or a refused name. With the error code, a file
// system error counts as not cached and does not throw.
bool CacheComponent::CheckCache(const AssetEntity& entity, std::string& path) const
{
    path.clear();
    if (entity.Category == AssetCategory::NONE || !CacheFiles::IsSafeName(entity.Name)) return false;
    path = GetLocalPath(entity.Category) + "/" + entity.Name + CategoryExtension(entity.Category);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The URL is left empty because the lookup uses only name and category.
bool CacheComponent::CheckAudio(int32_t id) const
{
    std::string path;
    return CheckCache({std::to_string(id), {}, AssetCategory::AUDIO}, path);
}

std::string CacheComponent::SpriteName(const AssetEntity& entity) const
{
    return "cache/" + CategoryFolder(entity.Category) + "/" + entity.Name;
}

void CacheComponent::CacheAsset(const AssetEntity& entity, BaseAction<float> onUpdate,
                                BaseAction<CacheResult> onComplete)
{
    // The caller gets its answer even here, within the call itself, so nothing waits for a
    // completion that would not come.
    if (!mCacheManager) {
        GameEntry::LogError("CacheComponent.CacheAsset before the component woke: " + entity.Name);
        if (onComplete) onComplete(nullptr);
        return;
    }
    mCacheManager->CacheAsset(entity, std::move(onUpdate), std::move(onComplete));
}

void CacheComponent::CacheAudio(const std::string& name, BaseAction<std::shared_ptr<AudioClip>> onComplete,
                                BaseAction<float>)
{
    // Copied when the request starts, so a later error names the source in use then, even if the
    // channel has changed since.
    const std::string source = SourceUrl();
    // Audio loads report no progress to the caller.
    CacheAsset({name, GetCachePath(AssetCategory::AUDIO, name), AssetCategory::AUDIO}, nullptr,
               [name, source, onComplete](CacheResult result) {
                   std::shared_ptr<AudioClip> clip = result ? result->Clip : nullptr;
                   if (!clip) GameEntry::LogError("声音资源不存在 name=" + name + " path=" + source);
                   if (onComplete) onComplete(std::move(clip));
               });
}

void CacheComponent::CacheSprite(const std::string& name, BaseAction<std::optional<CachedSprite>> onComplete,
                                 BaseAction<float> onUpdate)
{
    const std::string source = SourceUrl();
    CacheAsset({name, GetCachePath(AssetCategory::THUMB, name), AssetCategory::THUMB}, std::move(onUpdate),
               [name, source, onComplete](CacheResult result) {
                   // No result and a result without a picture end alike: logged, then passed on as
                   // an empty optional.
                   std::optional<CachedSprite> sprite = result ? result->Picture : std::nullopt;
                   if (!sprite) GameEntry::LogError("图片资源不存在 name=" + name + " path=" + source);
                   if (onComplete) onComplete(std::move(sprite));
               });
}

void CacheComponent::CacheScore(const std::string& name, BaseAction<std::optional<std::string>> onComplete,
                                BaseAction<float> onUpdate)
{
    const std::string source = SourceUrl();
    CacheAsset({name, GetCachePath(AssetCategory::SCORE, name), AssetCategory::SCORE}, std::move(onUpdate),
               [name, source, onComplete](CacheResult result) {
                   // Tests whether a text is present, not its length, so an empty file counts as
                   // loaded.
                   std::optional<std::string> text = result ? result->Text : std::nullopt;
                   if (!text) GameEntry::LogError("曲谱资源不存在 name=" + name + " path=" + source);
                   if (onComplete) onComplete(std::move(text));
               });
}

// An asset that is not cached is skipped without a log, as the error code is set only by a removal
// that fails.
void CacheComponent::ClearCache(const AssetEntity& entity)
{
    std::string path;
    std::error_code ec;
    if (CheckCache(entity, path)) std::filesystem::remove(path, ec);
    if (ec) GameEntry::LogError("缓存删除失败 path=" + path + " " + ec.message());
}

// NONE is turned away because it would otherwise name a folder "none". Removing a folder that does
// not exist is no error.
void CacheComponent::ClearCache(AssetCategory category)
{
    if (category == AssetCategory::NONE) return;
    std::error_code ec;
    std::filesystem::remove_all(GetLocalPath(category), ec);
    if (ec) GameEntry::LogError("缓存删除失败 path=" + GetLocalPath(category) + " " + ec.message());
}

void CacheComponent::ClearCache()
{
    std::error_code ec;
    std::filesystem::remove_all(CachePath(), ec);
    if (ec) GameEntry::LogError("缓存删除失败 path=" + CachePath() + " " + ec.message());
}

// A client of our own, once made, is kept even if the HTTP component appears later, so requests
// already running on it go on being polled. It lasts until ShutDown.
IHttpClient& CacheComponent::Client()
{
    if (mOwnClient) return *mOwnClient;
    if (GameEntry::Http) return GameEntry::Http->Client();
    mOwnClient = std::make_unique<CurlHttpClient>();
    return *mOwnClient;
}

void CacheComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    mCacheManager = std::make_unique<CacheManager>(this);
    GameEntry::RegisterUpdateComponent(this);
    // The callbacks hold a Ref and ask it again when they run, since the component may be gone by
    // then.
    Ref<CacheComponent> self(this);
    // The head picture is always fetched fresh, then kept.
    UserData::SetImageFetcher([self](const AssetEntity& asset, Ref<Image> image) {
        CacheComponent* cache = self.Get();
        if (!cache) return;
        cache->ClearCache(asset);
        // The asset is only a reference, so its name is copied for the error message. The target
        // image is looked up again on completion because it can vanish during the download.
        cache->CacheAsset(asset, nullptr, [image, name = asset.Name](CacheResult result) {
            if (!result || !result->Picture) {
                GameEntry::LogError("图片资源不存在 name=" + name);
                return;
            }
            if (Image* target = image.Get()) target->Sprite = result->Picture->Sprite;
        });
    });
}

size_t CacheComponent::RemoveStaleDownloads()
{
    // Pictures of LoadSprite land in the root itself; the others in their own folders. Only these
    // folders are looked at, never below them: the root may be any folder the user named.
    const std::vector<std::string> folders{RootPath(), SongPath(), GetLocalPath(AssetCategory::THUMB),
                                           GetLocalPath(AssetCategory::AUDIO), GetLocalPath(AssetCategory::SCORE)};
    // The age limit is at least twice the stall timeout, so a slow download that is still alive is
    // not taken for an abandoned one: a timeout of 400 s asks for at least 800 s.
    int stale = StaleDownloadSeconds;
    if (GameEntry::Http) stale = std::max(stale, 2 * GameEntry::Http->StallTimeoutSeconds);
    size_t removed = 0;
    for (const std::string& folder : folders) {
        auto sweep = AtomicFileWriter::RemoveStaleTemporaries(folder, std::chrono::seconds(stale));
        removed += sweep.Removed;
        for (const std::string& error : sweep.Errors) GameEntry::LogError("缓存清理失败 " + error);
    }
    if (removed > 0)
        GameEntry::Log(LogCategory::RESOURCE, "removed " + std::to_string(removed) + " unfinished download file(s)");
    return removed;
}

void CacheComponent::OnStart()
{
    ZeltoBaseComponent::OnStart();
    // On the first frame: the storage root is set by then, and no download of this run has begun.
    RemoveStaleDownloads();
    // Without an audio component only the clip source is skipped; the sweep above has already run.
    if (!GameEntry::Audio) return;
    Ref<CacheComponent> self(this);
    AudioClipSource source;
    // Takes the entity with its URL as given. If the component is gone, done still gets a null
    // clip, so the requester is not left waiting.
    source.FetchAsset = [self](const AssetEntity& entity, AudioClipDone done) {
        CacheComponent* cache = self.Get();
        if (!cache) {
            done(nullptr);
            return;
        }
        cache->CacheAsset(entity, nullptr, [done](CacheResult result) { done(result ? result->Clip : nullptr); });
    };
    // Here only a name is known, so CacheAudio builds the URL and logs a missing sound.
    source.FetchSound = [self](const std::string& name, AudioClipDone done) {
        CacheComponent* cache = self.Get();
        if (!cache) {
            done(nullptr);
            return;
        }
        cache->CacheAudio(name, done);
    };
    GameEntry::Audio->Manager().SetClipSource(std::move(source));
}

void CacheComponent::OnUpdate()
{
    // Only a client of our own needs polling; the HTTP component polls its own.
    if (mOwnClient) mOwnClient->Poll();
}

// The hooks are removed before the client and the manager are destroyed, so neither the user data
// nor the audio side can start a request on a component being taken down.
void CacheComponent::ShutDown()
{
    GameEntry::RemoveUpdateComponent(this);
    UserData::SetImageFetcher(nullptr);
    if (GameEntry::Audio) GameEntry::Audio->Manager().SetClipSource({});
    StopAllRoutines();
    mOwnClient.reset();
    mCacheManager.reset();
}

} // namespace rp
