/*
 * Loads one asset, from its cache file when the owner finds one and otherwise by download, and
 * hands the result to a callback. Cache checks the name and category and picks the source;
 * BeginCache then transfers, decodes and fills `result`. Each early exit of BeginCache leaves
 * `result` null, so a failure reaches the caller through the same completion as a success. Both
 * coroutines work on the routine's members, so one routine can carry only one load at a time.
 */
#include "network/cache/CacheRoutine.h"

#include "engine/World.h"
#include "engine/render/SpriteLibrary.h"
#include "framework/GameEntry.h"
#include "network/CacheComponent.h"
#include "network/cache/CacheFiles.h"
#include "platform/audio/IAudioService.h"
#include "platform/storage/AtomicFile.h"

#include <filesystem>
#include <system_error>

namespace rp {

Routine CacheRoutine::Cache(CacheComponent* owner, AssetEntity entity,
                            BaseAction<AssetEntity, uint64_t, float> onUpdate,
                            BaseAction<CacheResult, CacheRoutine*> onComplete)
{
    mCacheEntity = std::move(entity);
    mOnUpdate = std::move(onUpdate);
    mOnComplete = std::move(onComplete);
    // Lives in this coroutine's frame; BeginCache may write to it by reference because it is
    // awaited here.
    CacheResult result;
    std::string path;
    // Both refusals skip the transfer but still fall through to the completion, so the caller
    // hears of them as a null result.
    if (!CacheFiles::IsSafeName(mCacheEntity.Name)) {
        GameEntry::LogError("缓存文件名无效 name=" + CacheFiles::Printable(mCacheEntity.Name));
    } else if (mCacheEntity.Category == AssetCategory::NONE) {
        GameEntry::LogError("缓存类别无效 name=" + mCacheEntity.Name);
    } else if (owner->CheckCache(mCacheEntity, path)) {
        co_await BeginCache(owner, CacheFiles::FileUrl(path), mCacheEntity.Category, {}, result);
    } else {
        // After a miss `path` is the file the download is stored to. A hit passes an empty one
        // instead, which turns off saving, reading back and removing.
        co_await BeginCache(owner, mCacheEntity.Path, mCacheEntity.Category, path, result);
    }
    mCacheRequest.reset();
    mCurrCachedSize = 0;
    // The completion gives the routine back to the pool, so nothing of it is touched after.
    auto complete = std::move(mOnComplete);
    if (complete) complete(std::move(result), this);
}

void CacheRoutine::Reset()
{
    // CacheManager's completion holds a reference into its own coroutine frame, which is gone once
    // a load is stopped, so old callbacks must not stay in a pooled routine.
    mCacheRequest.reset();
    mOnUpdate = nullptr;
    mOnComplete = nullptr;
    mCurrCachedSize = 0;
    mCacheEntity = {};
}

// The strings are taken by value so that they survive the suspensions; `owner` and `result` must
// outlive the load.
Routine CacheRoutine::BeginCache(CacheComponent* owner, std::string url, AssetCategory category, std::string writeBack,
                                 CacheResult& result)
{
    HttpRequest request;
    request.Url = url;
    request.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
    request.MaxBodyBytes = static_cast<uint64_t>(owner->MaxDownloadBytes);
    request.Follow = HttpRequest::Redirects::Assets;
    request.TimeoutSeconds = owner->DownloadTimeoutSeconds;
    // A download streams into its cache file, which appears only once the transfer is complete.
    const std::filesystem::path file(writeBack);
    if (!writeBack.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        request.SaveTo = file;
    }
    mCacheRequest = owner->Client().Send(std::move(request));
    AsyncOp<HttpResponse> op = *mCacheRequest;
    // The client reports a fraction of the known length, not a byte count: new bytes show as a
    // larger fraction, and the count is known once the body is in.
    float reported = 0;
    while (!op.IsDone()) {
        co_await NextFrame{};
        // The request may have finished during the wait; the old value then keeps this update
        // quiet, and the closing one is sent after the loop. Readings of 0.2, 0.2 and 0.5 give two
        // updates, both with size 0.
        const float progress = op.IsDone() ? reported : op.State()->Progress;
        if (progress > reported) {
            reported = progress;
            if (mOnUpdate) mOnUpdate(mCacheEntity, mCurrCachedSize, progress);
        }
    }
    const HttpResponse& response = op.Result();
    if (response.HasError) {
        // A failed transfer also reports 1, so progress 1 means that the transfer is over, not
        // that it succeeded.
        if (mOnUpdate) mOnUpdate(mCacheEntity, mCurrCachedSize, 1.f);
        GameEntry::LogError((response.SaveFailed ? "缓存写入失败 path=" + writeBack : "下载失败url=>" + url) +
                            " error=" + response.ErrorText);
        co_return;
    }
    // A saved download is read back from its file; a failure to use it removes the file again,
    // so the next load fetches it afresh.
    std::string saved;
    auto dropSaved = [&] {
        std::error_code ec;
        if (!writeBack.empty()) std::filesystem::remove(file, ec);
    };
    if (!writeBack.empty()) {
        auto read = AtomicFile::Read(file);
        // Either the read failed with an error text, or it succeeded but holds no content; only
        // the first has a reason to log.
        if (!read || !*read) {
            GameEntry::LogError("缓存读取失败 path=" + writeBack + (read ? std::string() : " " + read.error()));
            dropSaved();
            co_return;
        }
        saved = std::move(**read);
    }
    // Refers to the reply's body or to `saved` without copying, and `bytes` points into the same
    // storage, so neither may change until decoding is done.
    const std::string& body = writeBack.empty() ? response.Body : saved;
    mCurrCachedSize = body.size();
    if (mOnUpdate) mOnUpdate(mCacheEntity, mCurrCachedSize, 1.f);
    // The empty file goes, but the load carries on: a SCORE still succeeds with an empty text,
    // while THUMB and AUDIO depend on their decoders.
    if (body.empty()) dropSaved();
    auto asset = std::make_shared<CachedAsset>();
    asset->Category = category;
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    switch (category) {
        case AssetCategory::THUMB: {
            const std::string name = owner->SpriteName(mCacheEntity);
            if (!SpriteLibrary::Shared().Register(name, {bytes, bytes + body.size()})) {
                GameEntry::LogError("图片无法解码 url=" + url);
                dropSaved();
                co_return;
            }
            // The picture is registered under the bare name but looked up and handed out with "@"
            // in front, so the two forms must not be mixed up.
            const SpriteImage* image = SpriteLibrary::Shared().Get(owner->GetWorld()->Assets(), "@" + name);
            asset->Picture = CachedSprite{
                "@" + name, image ? Vector2{float(image->NativeWidth), float(image->NativeHeight)} : Vector2{}};
            break;
        }
        case AssetCategory::AUDIO:
            asset->Clip = AudioService::Get().Decode(mCacheEntity.Name, {bytes, body.size()});
            if (!asset->Clip) {
                dropSaved();
                co_return;
            }
            break;
        case AssetCategory::SCORE:
            asset->Text = body;
            break;
        // Cache turns NONE away before it gets here; the case completes the switch and leaves
        // `result` null.
        case AssetCategory::NONE:
            dropSaved();
            co_return;
    }
    result = asset;
}

} // namespace rp
