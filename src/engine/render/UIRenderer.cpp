/*
 * Draws a World's canvases each frame and keeps the textures made for them in five caches: plain
 * sprites, tinted sprites, composed nine-slices, text lines and pixel pictures. RenderFrame
 * advances mFrame before drawing, and each cache hit or new entry is stamped with it, so both the
 * byte budget and the age sweep can tell what the current frame needs. Functions that bake a
 * colour or size first check whether the drawing node's look is holding still, since a tween would
 * otherwise leave a new texture behind every frame.
 */
#include "engine/render/UIRenderer.h"

#include <algorithm>
#include <functional>

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UIDrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IUIDrawable.h"
#include "engine/ui/UIWalk.h"

namespace rp {

UIRenderer::UIRenderer(IRenderer& target) : mTarget(target) {}

// Texture ids belong to the renderer but are freed through mTarget, so the target has to outlive
// this object.
UIRenderer::~UIRenderer()
{
    for (auto& [k, t] : mSprites) mTarget.DestroyTexture(t.Id);
    for (auto& [k, t] : mTinted) mTarget.DestroyTexture(t.Id);
    for (auto& [k, t] : mSliced) mTarget.DestroyTexture(t.Id);
    for (auto& [k, t] : mTexts) mTarget.DestroyTexture(t.Id);
    for (auto& [k, t] : mPixels) mTarget.DestroyTexture(t.Id);
}

// Keeps one entry per owner and replaces its texture when the serial or the size differs. New
// pixels under an unchanged serial and size are not picked up.
TextureId UIRenderer::PixelsTexture(int64_t owner, uint64_t serial, int w, int h, const uint32_t* pixels)
{
    if (w <= 0 || h <= 0 || !pixels) return 0;
    PixelsTex& t = mPixels[owner];
    t.LastUsed = mFrame;
    if (t.Id && t.Serial == serial && t.W == w && t.H == h) return t.Id;
    if (t.Id) mTarget.DestroyTexture(t.Id);
    // Cleared before the new surface is made, so a failure leaves an entry without a texture and
    // the next call tries again.
    t.Id = 0;
    // The surface only wraps the caller's memory without copying it, so the pixels must stay valid
    // until CreateTexture returns. Rows are expected tightly packed, w * 4 bytes each.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return 0;
    t.Id = mTarget.CreateTexture(surface);
    SDL_FreeSurface(surface);
    t.W = w;
    t.H = h;
    t.Serial = serial;
    return t.Id;
}

TextureId UIRenderer::SpriteTexture(const SpriteImage* sprite)
{
    if (!sprite || !sprite->Surface) return 0;
    // Keyed by the sprite's Id rather than its address, so two SpriteImage objects with the same
    // Id share one texture.
    auto it = mSprites.find(sprite->Id);
    if (it == mSprites.end()) {
        Tex t;
        t.Id = mTarget.CreateTexture(sprite->Surface);
        t.W = sprite->Width;
        t.H = sprite->Height;
        t.LastUsed = mFrame;
        ++mStats.SpriteTexturesCreated;
        it = mSprites.emplace(sprite->Id, t).first;
        Made();
    }
    it->second.LastUsed = mFrame;
    return it->second.Id;
}

// Looks up the sprite and its 8-bit colour, and bakes a tinted copy on a miss. The alpha of `c` is
// neither in the key nor in the pixels, so a fading sprite keeps using the same texture.
TextureId UIRenderer::TintedSpriteTexture(const SpriteImage* sprite, Color c, int64_t owner)
{
    if (!sprite || !sprite->Surface) return 0;
    auto byte = [](float v) { return static_cast<uint32_t>(math::Clamp01(v) * 255.f + 0.5f); };
    uint32_t rgb = (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
    auto key = std::make_tuple(sprite->Id, rgb);
    if (auto it = mTinted.find(key); it != mTinted.end()) {
        it->second.LastUsed = mFrame;
        return it->second.Id;
    }
    // Asked only on a miss: a colour that is already baked is reused even while the node's colour
    // is changing.
    if (!SteadyColour(owner, rgb)) return 0;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(sprite->Surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!copy) return 0;
    uint32_t mr = byte(c.r), mg = byte(c.g), mb = byte(c.b);
    for (int y = 0; y < copy->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
            uint32_t p = row[x];
            // Each channel is scaled by tint / 255 and the sprite's own alpha is kept. A channel
            // of 200 under a tint of 0.5 (byte 128) becomes 200 * 128 / 255 = 100.
            uint32_t r = ((p >> 16) & 255) * mr / 255, g = ((p >> 8) & 255) * mg / 255, b = (p & 255) * mb / 255;
            row[x] = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
        }
    }
    Tex t;
    t.Id = mTarget.CreateTexture(copy);
    t.W = copy->w;
    t.H = copy->h;
    t.LastUsed = mFrame;
    SDL_FreeSurface(copy);
    ++mStats.SpriteTexturesCreated;
    mTinted.emplace(key, t);
    Made();
    return t.Id;
}

TextureId UIRenderer::TextTexture(const std::string& line, int px, FontStyle style, Color c, int64_t owner, int& w,
                                  int& h, bool& baked)
{
    auto byte = [](float v) { return static_cast<uint32_t>(math::Clamp01(v) * 255.f + 0.5f); };
    uint32_t rgb = (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
    baked = true;
    auto key = std::make_tuple(px, static_cast<int>(style), rgb, line);
    auto it = mTexts.find(key);
    // A changing colour with no texture of its own falls back to the white one, which serves every
    // colour through tinting. White itself skips the check, as baking it and tinting with it come
    // to the same.
    if (it == mTexts.end() && rgb != 0xffffff && !SteadyColour(owner, rgb)) {
        baked = false;
        rgb = 0xffffff;
        key = std::make_tuple(px, static_cast<int>(style), rgb, line);
        it = mTexts.find(key);
    }
    if (it == mTexts.end()) {
        Tex t;
        // Without a font or a surface the entry is still stored, with Id 0 and size 0, so the same
        // line is not tried again on each draw.
        if (TTF_Font* f = TextEngine::Shared().Font(px, style)) {
            SDL_Color col{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>((rgb >> 8) & 255),
                          static_cast<Uint8>(rgb & 255), 255};
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), col);
            if (s) {
                t.Id = mTarget.CreateTexture(s);
                t.W = s->w;
                t.H = s->h;
                SDL_FreeSurface(s);
            }
        }
        ++mStats.TextLinesRasterised;
        it = mTexts.emplace(std::move(key), t).first;
        // Stamped before Made, whose budget pass would otherwise see the new entry as unused and
        // could erase it while `it` is still needed.
        it->second.LastUsed = mFrame;
        Made();
    }
    it->second.LastUsed = mFrame;
    w = it->second.W;
    h = it->second.H;
    return it->second.Id;
}

// The key holds the sprite, colour, size and all cuts, so a change in one of them is another
// texture. `opaque` is written only when a texture is returned.
TextureId UIRenderer::SlicedTexture(const SpriteImage* sprite, const int sx[4], const int sy[4], const int px[4],
                                    const int py[4], int w, int h, Color c, int64_t owner, bool& opaque)
{
    if (!sprite || !sprite->Surface) return 0;
    auto byte = [](float v) { return static_cast<uint32_t>(math::Clamp01(v) * 255.f + 0.5f); };
    uint32_t rgb = (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
    std::vector<int64_t> key{static_cast<int64_t>(sprite->Id), rgb, w, h};
    for (int i = 0; i < 4; ++i) key.insert(key.end(), {sx[i], sy[i], px[i], py[i]});
    // Only a look the node kept since the last frame is composed (a growing or fading panel is not).
    uint64_t look =
        std::hash<std::string>{}(std::string(reinterpret_cast<const char*>(key.data()), key.size() * sizeof(int64_t)));
    // The look is recorded before the cache is searched, so hits count as well and the next frame
    // compares against what was really drawn last.
    auto [seen, fresh] = mLookSeen.try_emplace(owner, look, mFrame);
    bool changing = !fresh && seen->second.first != look && seen->second.second + 1 >= mFrame;
    seen->second = {look, mFrame};
    if (auto it = mSliced.find(key); it != mSliced.end()) {
        it->second.LastUsed = mFrame;
        opaque = it->second.Opaque;
        return it->second.Id;
    }
    if (changing || w > 4096 || h > 4096) return 0;
    SDL_Surface* comp = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!comp) return 0;
    // Cells skipped below for having no width or height stay transparent.
    SDL_FillRect(comp, nullptr, 0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_Rect d{px[col], py[row], px[col + 1] - px[col], py[row + 1] - py[row]};
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            // Cells drawn at their own size, usually the corners, are copied exactly and the rest
            // are stretched. With sx 0, 10, 20, 30 and px 0, 10, 90, 100 the outer columns stay 10
            // wide and the middle goes from 10 to 80.
            if (s.w == d.w && s.h == d.h) {
                // Blending is off so that the blit copies alpha as it is instead of mixing it with
                // the empty target.
                SDL_SetSurfaceBlendMode(sprite->Surface, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(sprite->Surface, &s, comp, &d);
            } else {
                SDL_SoftStretchLinear(sprite->Surface, &s, comp, &d);
            }
        }
    bool allOpaque = true;
    uint32_t mr = byte(c.r), mg = byte(c.g), mb = byte(c.b);
    for (int y = 0; y < comp->h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(comp->pixels) + y * comp->pitch);
        for (int x = 0; x < comp->w; ++x) {
            uint32_t p = line[x];
            if ((p >> 24) != 0xff) allOpaque = false;
            if (rgb != 0xffffff) {
                uint32_t r = ((p >> 16) & 255) * mr / 255, g = ((p >> 8) & 255) * mg / 255, b = (p & 255) * mb / 255;
                line[x] = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
            }
        }
    }
    SlicedTex t;
    t.Id = mTarget.CreateTexture(comp);
    t.W = w;
    t.H = h;
    t.LastUsed = mFrame;
    t.Opaque = allOpaque;
    SDL_FreeSurface(comp);
    if (!t.Id) return 0;
    ++mStats.SpriteTexturesCreated;
    opaque = allOpaque;
    mSliced.emplace(std::move(key), t);
    Made();
    return t.Id;
}

// False when the node drew another colour in this frame or the one before. Red in frame 10 and
// blue in 11 is changing; blue again in 12 is steady. A node seen for the first time, or after a
// gap, counts as steady.
bool UIRenderer::SteadyColour(int64_t owner, uint32_t rgb)
{
    auto [it, fresh] = mColourSeen.try_emplace(owner, rgb, mFrame);
    bool changing = !fresh && it->second.first != rgb && it->second.second + 1 >= mFrame;
    it->second = {rgb, mFrame};
    return !changing;
}

// The caches differ in type, so `f` must be generic. A cache left out here would escape both the
// byte count and the budget.
template<class F>
void UIRenderer::ForEachCache(F&& f)
{
    f(mSprites);
    f(mTinted);
    f(mSliced);
    f(mTexts);
    f(mPixels);
}

size_t UIRenderer::CachedTextureBytes() const
{
    size_t bytes = 0;
    // The cast is only there to share ForEachCache; the lambda reads and changes nothing.
    const_cast<UIRenderer*>(this)->ForEachCache([&](const auto& cache) {
        for (const auto& [key, t] : cache) bytes += static_cast<size_t>(t.W) * static_cast<size_t>(t.H) * 4;
    });
    return bytes;
}

void UIRenderer::Made()
{
    // The peak is taken before trimming, while the new texture and the old ones are held together.
    mFramePeak = std::max(mFramePeak, CachedTextureBytes());
    KeepWithinBudget();
}

void UIRenderer::KeepWithinBudget()
{
    size_t bytes = CachedTextureBytes();
    if (bytes <= TextureBudgetBytes) return;
    // Candidates oldest first: (last frame used, bytes, the eraser of that entry).
    struct Candidate {
        uint64_t LastUsed;
        size_t Bytes;
        std::function<void()> Erase;
    };
    std::vector<Candidate> old;
    ForEachCache([&](auto& cache) {
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            // Ids handed out in this frame may still be drawn, so their textures stay even if they
            // alone exceed the budget.
            if (it->second.LastUsed >= mFrame) continue;
            const size_t b = static_cast<size_t>(it->second.W) * static_cast<size_t>(it->second.H) * 4;
            // Erasing from these maps leaves iterators to other entries valid, so they can be
            // collected first and erased later in age order.
            old.push_back({it->second.LastUsed, b, [this, &cache, it] {
                               mTarget.DestroyTexture(it->second.Id);
                               cache.erase(it);
                           }});
        }
    });
    std::sort(old.begin(), old.end(), [](const Candidate& a, const Candidate& b) { return a.LastUsed < b.LastUsed; });
    for (Candidate& c : old) {
        // Stops as soon as the rest fits: with 20 MB held, a 16 MB budget and old textures of 3, 2
        // and 5 MB, the first two go and the third stays.
        if (bytes <= TextureBudgetBytes) break;
        c.Erase();
        bytes -= c.Bytes;
    }
}

// The budget is checked every frame, the ages only every 60th, so an entry can outlive its limit
// by up to 59 frames.
void UIRenderer::Evict()
{
    KeepWithinBudget();
    SpriteLibrary::Shared().KeepWithinBudget();
    if (mFrame % 60 != 0) return;
    for (auto it = mPixels.begin(); it != mPixels.end();) {
        // A picture is big: it goes as soon as its owner stops drawing it.
        if (mFrame - it->second.LastUsed > 60) {
            mTarget.DestroyTexture(it->second.Id);
            it = mPixels.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mTexts.begin(); it != mTexts.end();) {
        if (mFrame - it->second.LastUsed > TextureKeepFrames) {
            mTarget.DestroyTexture(it->second.Id);
            it = mTexts.erase(it);
        } else {
            ++it;
        }
    }
    // A record older than one frame no longer affects the steadiness check, so dropping it changes
    // no answer.
    std::erase_if(mColourSeen, [this](const auto& e) { return mFrame - e.second.second > 60; });
    std::erase_if(mLookSeen, [this](const auto& e) { return mFrame - e.second.second > 60; });
    for (auto it = mSliced.begin(); it != mSliced.end();) {
        if (mFrame - it->second.LastUsed > TextureKeepFrames) {
            mTarget.DestroyTexture(it->second.Id);
            it = mSliced.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mTinted.begin(); it != mTinted.end();) {
        if (mFrame - it->second.LastUsed > TextureKeepFrames) {
            mTarget.DestroyTexture(it->second.Id);
            it = mTinted.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mSprites.begin(); it != mSprites.end();) {
        if (mFrame - it->second.LastUsed > TextureKeepFrames) {
            mTarget.DestroyTexture(it->second.Id);
            it = mSprites.erase(it);
        } else {
            ++it;
        }
    }
}

void UIRenderer::DrawCanvases(World& world)
{
    UIDrawContext dc(*this, mTarget, &world.Assets());
    float h = static_cast<float>(mTarget.OutputHeight());
    for (Canvas* canvas : UIWalk::CanvasesInDrawOrder(world)) {
        dc.SetCanvas(canvas->RootCanvas()->ScaleFactor(), h);
        auto visit = [&](const WalkItem& item, bool after) {
            // Set again for the second visit, because the children drawn in between have left
            // their own opacity, clip and id in the shared context.
            dc.SetNodeState(item.alpha, item.clip);
            dc.SetNode(item.node->GetInstanceID());
            for (auto& c : item.node->Components()) {
                if (!c->IsActiveAndEnabled()) continue;
                if (auto* d = c->As<IUIDrawable>()) {
                    if (after)
                        d->DrawAfterChildren(dc, item.geom);
                    else
                        d->Draw(dc, item.geom);
                }
            }
        };
        UIWalk::Walk(
            canvas, [&](const WalkItem& i) { visit(i, false); }, [&](const WalkItem& i) { visit(i, true); });
    }
    // Removes the clip left by the last node, so it does not cut whatever is drawn next.
    mTarget.SetClip(nullptr);
}

// The count goes up before drawing and eviction comes after it, so everything drawn in this frame
// is protected from the budget.
void UIRenderer::RenderFrame(World& world)
{
    ++mFrame;
    ++mStats.Frames;
    mTarget.BeginFrame(ClearColor);
    DrawCanvases(world);
    mTarget.EndFrame();
    Evict();
    mTexturePeak = std::max(mFramePeak, CachedTextureBytes());
    // The next frame's peak starts from what is still held now.
    mFramePeak = CachedTextureBytes();
}

} // namespace rp
