#include "network/cache/LoadSpriteExt.h"

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "framework/GameEntry.h"
#include "network/CacheComponent.h"
#include "network/cache/CacheFiles.h"
#include "platform/storage/AtomicFile.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace rp {

namespace {

Vector2 ParentSize(const Node* node)
{
    return node->GetParent() ? UIGeometry::Of(node->GetParent()).LocalRect.Size() : Vector2{};
}

// The width of the root canvas the element is drawn on, in its units; the output width when the
// element is on no canvas.
float ScreenWidthOf(const Node* node)
{
    const Node* root = nullptr;
    for (const Node* n = node; n; n = n->GetParent())
        if (n->GetComponent<Canvas>()) root = n;
    if (root) return UIGeometry::Of(root).LocalRect.Width;
    return UISystem::Current() ? UISystem::Current()->OutputSize().x : 0.f;
}

// The last load asked of each element: an earlier one that finishes later (a picture tried on
// and left while it was still downloading) must not cover the one asked after it.
std::unordered_map<const Image*, uint64_t>& LatestLoads()
{
    static std::unordered_map<const Image*, uint64_t> latest;
    return latest;
}

// True when `serial` is still the element's latest load, which then is done.
bool FinishLoad(const Image* key, uint64_t serial)
{
    auto& latest = LatestLoads();
    const auto it = latest.find(key);
    if (it == latest.end() || it->second != serial) return false;
    latest.erase(it);
    return true;
}

Routine LoadSpriteRoutine(CacheComponent* cache, Ref<Image> image, std::string url, std::string name, StretchType type,
                          uint64_t serial)
{
    const Image* key = image.Get();
    const std::filesystem::path local = std::filesystem::path(cache->RootPath()) / name;
    std::error_code ec;
    const bool cached = std::filesystem::is_regular_file(local, ec);
    HttpRequest request;
    request.Url = cached ? CacheFiles::FileUrl(local) : url;
    request.MaxBodyBytes = static_cast<uint64_t>(cache->MaxDownloadBytes);
    request.Follow = HttpRequest::Redirects::Assets;
    request.TimeoutSeconds = cache->DownloadTimeoutSeconds;
    // A download streams into its file, which appears only once the transfer is complete.
    if (!cached) {
        std::filesystem::create_directories(local.parent_path(), ec);
        request.SaveTo = local;
    }
    AsyncOp<HttpResponse> op = cache->Client().Send(std::move(request));
    co_await op;
    const HttpResponse& response = op.Result();
    const bool latest = FinishLoad(key, serial);
    if (response.HasError) {
        GameEntry::LogError(response.SaveFailed ? "图片写入失败 path=" + local.string() + " " + response.ErrorText
                                                : response.ErrorText);
        co_return;
    }
    std::string saved;
    if (!cached) {
        auto read = AtomicFile::Read(local);
        if (read && *read) saved = std::move(**read);
    }
    const std::string& body = cached ? response.Body : saved;
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    const std::string sprite = "picture/" + name;
    if (!SpriteLibrary::Shared().Register(sprite, {bytes, bytes + body.size()})) {
        GameEntry::LogError("图片无法解码 url=" + url);
        // What cannot be shown is not kept, so the next load fetches it afresh.
        if (!cached) std::filesystem::remove(local, ec);
        co_return;
    }
    if (Image* target = image.Get(); target && latest)
        ApplySprite(*target, "@" + sprite, type, ScreenWidthOf(target->GetNode()));
}

} // namespace

void ApplySprite(Image& image, const std::string& sprite, StretchType type, float screenWidth)
{
    Node* node = image.GetNode();
    const float heightBefore = UIGeometry::Of(node).LocalRect.Height;
    image.Sprite = sprite;
    if (type == StretchType::None) return;
    const Vector2 native = image.NativeSize();
    image.SetNativeSize();
    if (native.x <= 0 || native.y <= 0) return;
    switch (type) {
        case StretchType::Width: {
            const float k = heightBefore / native.y;
            node->Rect().localScale = {k, k, 1};
            break;
        }
        case StretchType::Heigth:
            node->Rect().SetSizeIn(ParentSize(node), {screenWidth, screenWidth / native.x * native.y});
            break;
        case StretchType::None:
        case StretchType::Native:
            break;
    }
}

void LoadSprite(Ref<Image> image, const std::string& url, StretchType type)
{
    auto name = CacheFiles::LastSegmentName(url);
    if (!name) {
        GameEntry::LogError("图片文件名无效 url=" + url);
        return;
    }
    CacheComponent* cache = GameEntry::Cache;
    if (!cache) {
        GameEntry::LogError("图片无法加载，没有缓存组件 url=" + url);
        return;
    }
    static uint64_t lastSerial = 0;
    const uint64_t serial = ++lastSerial;
    LatestLoads()[image.Get()] = serial;
    cache->StartRoutine(LoadSpriteRoutine(cache, std::move(image), url, *name, type, serial));
}

} // namespace rp
