#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/Math.h"

namespace rp {

using TextureId = uint32_t; // 0 is no texture

enum class RendererKind : uint8_t { Window, Offscreen, Null };

// Draws in output pixels (origin top-left, y down). Colours are straight alpha, blended.
class IRenderer {
public:
    virtual ~IRenderer() = default;

    virtual RendererKind Kind() const = 0;
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    // Shows the frame (a window presents; the offscreen surface keeps it for screenshots).
    virtual void EndFrame() = 0;

    // Copies the surface into a texture; 0 when it fails. Textures live until destroyed or the
    // renderer goes.
    virtual TextureId CreateTexture(SDL_Surface* surface) = 0;
    virtual void DestroyTexture(TextureId id) = 0;

    // Null clears the clip.
    virtual void SetClip(const SDL_Rect* clip) = 0;
    virtual void FillRect(const SDL_FRect& rect, Color color) = 0;
    // `src` null takes the whole texture; angle in degrees clockwise around the destination centre.
    // `opaque` says the source pixels have no transparency, so with an opaque `mod` they can be
    // copied without blending (much faster in software).
    virtual void DrawTexture(TextureId id, const SDL_Rect* src, const SDL_FRect& dst, Color mod, double angle = 0,
                             bool opaque = false) = 0;
    // Triangles (3 vertices each); texture 0 draws plain colours.
    virtual void DrawTriangles(TextureId id, const std::vector<SDL_Vertex>& vertices) = 0;

    // The last finished frame as a PNG; false with the reason logged.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    // The last frame as ARGB8888 pixels, row by row; empty when the backend keeps no pixels.
    virtual std::vector<uint32_t> ReadPixels() = 0;

    // Draw calls since BeginFrame, for benchmarks.
    uint64_t DrawCalls() const { return mDrawCalls; }

protected:
    uint64_t mDrawCalls = 0;
};

} // namespace rp
