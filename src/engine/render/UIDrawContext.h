#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/RectTransform.h"
#include "engine/render/IRenderer.h"
#include "engine/render/TextEngine.h"

namespace rp {

class AssetStore;
class UIRenderer;
struct NodeGeometry;
struct SpriteImage;

// What a drawable component gets while a canvas is drawn: drawing in its own rect's space, with
// the node's clip and opacity applied.
class UIDrawContext {
public:
    UIDrawContext(UIRenderer& owner, IRenderer& target, const AssetStore* assets)
        : mOwner(owner), mTarget(target), mAssets(assets)
    {}

    // Opacity of the current node (multiply into colours); set by the walk.
    float Alpha() const { return mAlpha; }
    // Output pixels per canvas unit of the root canvas (for crisp text and SVG).
    float CanvasScale() const { return mCanvasScale; }
    const AssetStore* Assets() const { return mAssets; }
    IRenderer& Target() { return mTarget; }

    // A rectangle of the node's space filled with a colour.
    void FillRect(const NodeGeometry& g, const Rect& local, Color c);
    // A part (`src` in surface pixels, null = all) of a sprite over a rectangle of the node's space.
    void DrawSprite(const NodeGeometry& g, const Rect& local, const SpriteImage* sprite, const SDL_Rect* src, Color c);
    // A nine-slice: surface columns sx and rows sy (top-down) onto the node-space columns dx and
    // rows dy (top-down). A steady one is composed once into a texture of its drawn size.
    void DrawSliced(const NodeGeometry& g, const Rect& local, const SpriteImage* sprite, const int sx[4],
                    const int sy[4], const float dx[4], const float dy[4], Color c);
    // Triangles in the node's space with sprite coordinates 0..1 (a radial fill).
    void DrawSpriteTriangles(const NodeGeometry& g, const SpriteImage* sprite, const std::vector<Vector2>& local,
                             const std::vector<Vector2>& uv, Color c);
    // A sprite (or the plain colour without one) over a rectangle of the node's space, drawn only
    // where it lies inside a convex world polygon (a turned mask's corners); the polygon may turn
    // any way, unlike the clip rectangle.
    void DrawSpriteClipped(const NodeGeometry& g, const Rect& local, const SpriteImage* sprite,
                           const std::vector<Vector2>& clipWorld, Color c);
    // ARGB pixels (w x h, opaque) over a rectangle of the node's space; `serial` tells a new picture.
    void DrawPixels(const NodeGeometry& g, const Rect& local, int w, int h, const uint32_t* pixels, uint64_t serial,
                    Color c);
    // One laid-out line with its top-left corner at an output-pixel point.
    void DrawTextLine(const std::string& line, int pixelSize, FontStyle style, Vector2 topLeftScreen, Color c);
    // An SVG rasterised at pixelW x pixelH over a rectangle of the node's space, rasterising only
    // the part that shows when much of it lies outside the output or clip. False when it cannot
    // (turned, not an SVG, a raster off its aspect): draw the whole then.
    bool DrawSvgShownPart(const NodeGeometry& g, const Rect& local, const std::string& path, int pixelW, int pixelH,
                          Color c);
    // Sprite for a path; for an SVG rasterised at about the given pixel size.
    const SpriteImage* Sprite(const std::string& path, int pixelW = 0, int pixelH = 0);

    // World to output pixels.
    Vector2 ToScreen(Vector2 world) const { return {world.x, mOutputHeight - world.y}; }
    float OutputHeight() const { return mOutputHeight; }

    // Used by the walk.
    void SetNodeState(float alpha, const std::optional<Rect>& clip);
    void SetNode(int64_t instanceId) { mNodeId = instanceId; }
    void SetCanvas(float canvasScale, float outputHeight)
    {
        mCanvasScale = canvasScale;
        mOutputHeight = outputHeight;
    }

private:
    // Output rectangle of a local rect, and the angle when the node is turned.
    bool ScreenRect(const NodeGeometry& g, const Rect& local, SDL_FRect& out, double& angle) const;
    bool Culled(const SDL_FRect& r) const;
    // DrawSprite onto an output rectangle; the colour's alpha already holds the node's.
    void DrawSpriteAt(const SDL_FRect& r, double angle, const SpriteImage* sprite, const SDL_Rect* src, Color c);

    UIRenderer& mOwner;
    IRenderer& mTarget;
    const AssetStore* mAssets;
    float mAlpha = 1.f;
    float mCanvasScale = 1.f;
    float mOutputHeight = 0;
    std::optional<Rect> mClip;
    bool mClipSet = false;
    int64_t mNodeId = 0;
};

} // namespace rp
