#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <tl/expected.hpp>

#include "engine/render/IRenderer.h"

namespace rp {

// SDL_Renderer backends: a window (GPU renderer when one is present, the software one otherwise)
// or an offscreen ARGB8888 surface drawn by the software renderer, which needs no display at all
// and gives the same pixels run after run.
class SdlRenderer : public IRenderer {
public:
    struct WindowOptions {
        std::string Title = "rhythmpad";
        int Width = 720, Height = 1280;
        bool Resizable = true;
        bool Software = false; // force the software renderer
        bool VSync = true;
    };

    [[nodiscard]] static tl::expected<std::unique_ptr<SdlRenderer>, std::string>
    CreateWindow(const WindowOptions& options);
    [[nodiscard]] static tl::expected<std::unique_ptr<SdlRenderer>, std::string> CreateOffscreen(int width = 720,
                                                                                                 int height = 1280);
    ~SdlRenderer() override;

    RendererKind Kind() const override { return mWindow ? RendererKind::Window : RendererKind::Offscreen; }
    int OutputWidth() const override;
    int OutputHeight() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    TextureId CreateTexture(SDL_Surface* surface) override;
    void DestroyTexture(TextureId id) override;
    void SetClip(const SDL_Rect* clip) override;
    void FillRect(const SDL_FRect& rect, Color color) override;
    void DrawTexture(TextureId id, const SDL_Rect* src, const SDL_FRect& dst, Color mod, double angle,
                     bool opaque) override;
    void DrawTriangles(TextureId id, const std::vector<SDL_Vertex>& vertices) override;
    bool SaveScreenshot(const std::filesystem::path& file) override;
    std::vector<uint32_t> ReadPixels() override;

    SDL_Window* Window() const { return mWindow; }
    SDL_Renderer* Native() const { return mRenderer; }
    // True when the window renderer is the software one.
    bool IsSoftware() const { return mSoftware; }
    // A fill's rectangle with each edge on the nearest pixel edge, at least a pixel each way.
    static SDL_FRect SnapToPixels(const SDL_FRect& rect);

private:
    SdlRenderer() = default;
    // Window frames are read back before they are presented.
    void CaptureWindowFrame();
    // A translucent fill blended straight into the offscreen surface; false when it cannot be.
    bool BlendFillOnSurface(const SDL_FRect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    // A picture blended straight into the target (stretched first when scaled); false when it
    // cannot be.
    bool BlendTextureOnSurface(TextureId id, const SDL_Rect* src, const SDL_FRect& dst, Color mod);
    // The flushed target's pixels and the part of `rect` inside the output and the clip (empty:
    // nothing shows); false when the pixels cannot be reached and SDL draws.
    bool DirectTarget(const SDL_Rect& rect, SDL_Surface*& target, SDL_Rect& area);

    SDL_Window* mWindow = nullptr;
    SDL_Surface* mSurface = nullptr; // offscreen target
    SDL_Renderer* mRenderer = nullptr;
    bool mSoftware = false;
    bool mVideoInited = false;
    std::unordered_map<TextureId, SDL_Texture*> mTextures;
    std::unordered_map<TextureId, SDL_Surface*> mSources; // pictures' pixels, for a software target
    SDL_Surface* mStretched = nullptr;                    // a scaled picture, before it is blended
    TextureId mNextId = 1;
    SDL_Surface* mCaptured = nullptr; // last window frame, when asked for
public:
    // Window backends keep a copy of each frame only while this is set (screenshots cost a read-back).
    bool CaptureFrames = false;
};

} // namespace rp
