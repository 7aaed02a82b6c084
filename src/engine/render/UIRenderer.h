#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/render/TextEngine.h"

namespace rp {

class World;
struct SpriteImage;

// Draws a World's canvases through an IRenderer: canvases in sorting order, each in hierarchy
// order, clipped by RectMasks. Keeps the textures of sprites and of text lines, so a steady
// frame rasterises nothing; textures unused for a while are let go.
class UIRenderer {
public:
    explicit UIRenderer(IRenderer& target);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    Color ClearColor = Color::Black();
    // Frames a texture may stay unused before it is freed.
    uint64_t TextureKeepFrames = 300;
    // Bytes the kept textures may hold; past it the least recently drawn go first, never one
    // drawn in the current frame. Forms opened one after another then do not pile up textures,
    // and each new texture makes room at once, so a form's first frame does not hold the last
    // form's textures besides its own.
    size_t TextureBudgetBytes = 16u << 20;

    // BeginFrame, every canvas, EndFrame.
    void RenderFrame(World& world);
    // Only the canvases (between the caller's BeginFrame and EndFrame).
    void DrawCanvases(World& world);

    IRenderer& Target() { return mTarget; }

    struct Stats {
        uint64_t TextLinesRasterised = 0;
        uint64_t SpriteTexturesCreated = 0;
        uint64_t Frames = 0;
    };
    const Stats& GetStats() const { return mStats; }
    size_t CachedTextTextures() const { return mTexts.size(); }
    // Bytes held by the kept textures.
    size_t CachedTextureBytes() const;
    // The most bytes they held at once during the last frame.
    size_t CachedTextureBytesPeak() const { return mTexturePeak; }

    // Texture of a sprite surface (made on first use).
    TextureId SpriteTexture(const SpriteImage* sprite);
    // The sprite with its colours multiplied by `rgb` baked in (tinting at draw time is slow in
    // software); 0 while the colour of the drawing node `owner` keeps changing from frame to frame
    // (a colour tween), and the caller tints while drawing, so tweens never fill the cache.
    TextureId TintedSpriteTexture(const SpriteImage* sprite, Color rgb, int64_t owner);
    // A nine-slice composed at its drawn pixel size with the colour baked in (one plain copy a
    // frame instead of nine scaled ones); 0 while the node's size or colour keeps changing.
    TextureId SlicedTexture(const SpriteImage* sprite, const int sx[4], const int sy[4], const int px[4],
                            const int py[4], int w, int h, Color rgb, int64_t owner, bool& opaque);
    // Texture of one line of text in `rgb` (white for a colour that keeps changing: then `baked`
    // is false and the caller tints it); size in pixels through w/h. 0 for an empty line.
    TextureId TextTexture(const std::string& line, int pixelSize, FontStyle style, Color rgb, int64_t owner, int& w,
                          int& h, bool& baked);

    // A picture that changes from time to time (a video frame): ARGB8888 pixels of w x h drawn by
    // `owner`, made into a texture again only when `serial` changes; one texture per owner.
    TextureId PixelsTexture(int64_t owner, uint64_t serial, int w, int h, const uint32_t* pixels);

private:
    struct Tex {
        TextureId Id = 0;
        int W = 0, H = 0;
        uint64_t LastUsed = 0;
    };
    void Evict();
    void KeepWithinBudget();
    template<class F>
    void ForEachCache(F&& f);

    IRenderer& mTarget;
    std::unordered_map<uint64_t, Tex> mSprites;
    std::map<std::tuple<uint64_t, uint32_t>, Tex> mTinted;
    struct SlicedTex : Tex {
        bool Opaque = false;
    };
    std::map<std::vector<int64_t>, SlicedTex> mSliced;
    std::unordered_map<int64_t, std::pair<uint64_t, uint64_t>> mLookSeen; // node: (look, frame)
    // Per drawing node: the colour it drew with last and in which frame.
    std::unordered_map<int64_t, std::pair<uint32_t, uint64_t>> mColourSeen;
    std::map<std::tuple<int, int, uint32_t, std::string>, Tex> mTexts;
    struct PixelsTex : Tex {
        uint64_t Serial = 0;
    };
    std::unordered_map<int64_t, PixelsTex> mPixels;
    bool SteadyColour(int64_t owner, uint32_t rgb);
    uint64_t mFrame = 0;
    size_t mTexturePeak = 0, mFramePeak = 0;
    // After a texture was made: the budget is kept at once.
    void Made();
    Stats mStats;
};

} // namespace rp
