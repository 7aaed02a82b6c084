/*
 * Keeps texture ids, the output size and the draw count working for callers, while drawing,
 * clipping and screenshots do nothing and ReadPixels returns an empty vector.
 */
#pragma once

#include "engine/render/IRenderer.h"

namespace rp {

// Draws nothing: headless runs without pictures. Keeps the output size so layout still works.
class NullRenderer : public IRenderer {
public:
    explicit NullRenderer(int width = 720, int height = 1280) : mWidth(width), mHeight(height) {}

    RendererKind Kind() const override { return RendererKind::Null; }
    int OutputWidth() const override { return mWidth; }
    int OutputHeight() const override { return mHeight; }
    void BeginFrame(Color) override { mDrawCalls = 0; }
    void EndFrame() override {}
    // Ids start at 1 because 0 means no texture; a null surface gives 0 and uses up no id.
    TextureId CreateTexture(SDL_Surface* s) override { return s ? mNext++ : 0; }
    void DestroyTexture(TextureId) override {}
    void SetClip(const SDL_Rect*) override {}
    // Counted although nothing is drawn, so DrawCalls() still reports the calls made since
    // BeginFrame.
    void FillRect(const SDL_FRect&, Color) override { ++mDrawCalls; }
    void DrawTexture(TextureId, const SDL_Rect*, const SDL_FRect&, Color, double, bool) override { ++mDrawCalls; }
    void DrawTriangles(TextureId, const std::vector<SDL_Vertex>&) override { ++mDrawCalls; }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
    std::vector<uint32_t> ReadPixels() override { return {}; }

private:
    int mWidth, mHeight;
    TextureId mNext = 1;
};

} // namespace rp
