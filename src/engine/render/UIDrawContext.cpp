/*
 * Turns a node's rectangles, sprites, pixel buffers and text into draw calls on mTarget, with
 * textures obtained from mOwner. Node geometry has y growing upwards while the output has it
 * growing downwards, so y is flipped against mOutputHeight on the way. SetNodeState has to come
 * before a node's drawing, since the alpha and clip it stores are used by the draw methods. The
 * node's alpha must be multiplied in exactly once: DrawSpriteAt expects it already in the colour,
 * while DrawSprite and DrawSpriteTriangles multiply it in themselves.
 */
#include "engine/render/UIDrawContext.h"

#include "engine/render/PolygonClip.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteLibrary.h"
#include "engine/render/UIRenderer.h"
#include "engine/ui/UIGeometry.h"

namespace rp {
namespace {
SDL_Color ToSdl(Color c)
{
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps
    // values above 1 from overflowing the byte.
    auto b = [](float v) { return static_cast<Uint8>(math::Clamp01(v) * 255.f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
} // namespace

void UIDrawContext::SetNodeState(float alpha, const std::optional<Rect>& clip)
{
    mAlpha = alpha;
    // mClipSet tells "no clip" from "nothing sent yet"; without it a first call with no clip could
    // be skipped and leave the target's clip as it was.
    if (clip == mClip && mClipSet) return;
    mClip = clip;
    mClipSet = true;
    if (!clip) {
        mTarget.SetClip(nullptr);
        return;
    }
    // Rounded outwards, so pixels the clip covers only partly are kept. With an output height of
    // 100, a clip from Y 10.5 to 30.5 lies at 69.5 to 89.5 on screen and becomes rows 69 up to 90.
    int x0 = static_cast<int>(std::floor(clip->X));
    int y0 = static_cast<int>(std::floor(mOutputHeight - clip->YMax()));
    int x1 = static_cast<int>(std::ceil(clip->XMax()));
    int y1 = static_cast<int>(std::ceil(mOutputHeight - clip->Y));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    mTarget.SetClip(&r);
}

bool UIDrawContext::ScreenRect(const NodeGeometry& g, const Rect& local, SDL_FRect& out, double& angle) const
{
    if (mClip && mClip->Empty()) return false;
    if (g.ToWorld.IsAxisAligned()) {
        // A mirroring transform swaps the corners, so the smaller and larger are picked again to
        // keep the size positive.
        Vector2 a = g.ToWorld.Apply(local.Min()), b = g.ToWorld.Apply(local.Max());
        float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        out = {x0, mOutputHeight - y1, x1 - x0, y1 - y0};
        angle = 0;
    } else {
        // For a turned node, out is the rectangle before turning, placed about its centre, and
        // angle is the turn still to be made. The scales are the lengths of the matrix's two axes;
        // the angle changes sign because y is flipped.
        Vector2 c = g.ToWorld.Apply(local.Center());
        float sx = std::sqrt(g.ToWorld.A * g.ToWorld.A + g.ToWorld.B * g.ToWorld.B);
        float sy = std::sqrt(g.ToWorld.C * g.ToWorld.C + g.ToWorld.D * g.ToWorld.D);
        float w = local.Width * sx, h = local.Height * sy;
        out = {c.x - w * 0.5f, mOutputHeight - c.y - h * 0.5f, w, h};
        angle = -g.ToWorld.RotationDegrees();
    }
    return out.w > 0 && out.h > 0 && !Culled(out);
}

bool UIDrawContext::Culled(const SDL_FRect& r) const
{
    // Nothing to do for what lies outside the clip or the output.
    if (mClip) {
        float top = mOutputHeight - mClip->YMax();
        if (r.x >= mClip->XMax() || r.x + r.w <= mClip->X || r.y >= top + mClip->Height || r.y + r.h <= top)
            return true;
    }
    float ow = static_cast<float>(mTarget.OutputWidth());
    return r.x >= ow || r.x + r.w <= 0 || r.y >= mOutputHeight || r.y + r.h <= 0;
}

void UIDrawContext::FillRect(const NodeGeometry& g, const Rect& local, Color c)
{
    c.a *= mAlpha;
    if (c.a <= 0) return;
    SDL_FRect r;
    double angle = 0;
    if (!ScreenRect(g, local, r, angle)) return;
    if (angle == 0) {
        mTarget.FillRect(r, c);
        return;
    }
    // The target's fill takes no angle, so a turned rectangle goes out as two triangles that share
    // the diagonal from corner 0 to corner 2, with no texture.
    auto corners = NodeGeometry{g.ToWorld, local}.WorldCorners();
    SDL_Color col = ToSdl(c);
    std::vector<SDL_Vertex> v;
    for (int i : {0, 1, 2, 0, 2, 3}) {
        Vector2 s = ToScreen(corners[i]);
        v.push_back({{s.x, s.y}, col, {0, 0}});
    }
    mTarget.DrawTriangles(0, v);
}

const SpriteImage* UIDrawContext::Sprite(const std::string& path, int w, int h)
{
    // The sprite stays the library's: its surface may be let go once KeepWithinBudget has run, so
    // fetch it anew each frame instead of storing it.
    if (!mAssets) return nullptr;
    return SpriteLibrary::Shared().Get(*mAssets, path, w, h);
}

bool UIDrawContext::DrawSvgShownPart(const NodeGeometry& g, const Rect& local, const std::string& path, int pixelW,
                                     int pixelH, Color c)
{
    if (!mAssets || pixelW <= 0 || pixelH <= 0 || !path.ends_with(".svg")) return false;
    c.a *= mAlpha;
    SDL_FRect r;
    double angle = 0;
    if (!g.ToWorld.IsAxisAligned() || !ScreenRect(g, local, r, angle)) return c.a <= 0 || angle == 0;
    // Cuts the drawn rectangle down to what the output and the clip show. A picture 2000 x 1000 at
    // x -500 in a 1000 x 1000 output shows 0 to 1000, half its area, so it goes on past the test
    // below; at one raster pixel per screen pixel its part is columns 500 to 1500.
    float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
    float x1 = std::min(r.x + r.w, static_cast<float>(mTarget.OutputWidth()));
    float y1 = std::min(r.y + r.h, mOutputHeight);
    if (mClip) {
        x0 = std::max(x0, mClip->X);
        x1 = std::min(x1, mClip->XMax());
        y0 = std::max(y0, mOutputHeight - mClip->YMax());
        y1 = std::min(y1, mOutputHeight - mClip->Y);
    }
    // Most of it shows: the whole raster is shared with every other drawing of it.
    if ((x1 - x0) * (y1 - y0) > 0.8f * r.w * r.h) return false;
    const float kx = pixelW / r.w, ky = pixelH / r.h;
    int px0 = std::clamp(static_cast<int>(std::floor((x0 - r.x) * kx)), 0, pixelW);
    int py0 = std::clamp(static_cast<int>(std::floor((y0 - r.y) * ky)), 0, pixelH);
    int px1 = std::clamp(static_cast<int>(std::ceil((x1 - r.x) * kx)), px0, pixelW);
    int py1 = std::clamp(static_cast<int>(std::ceil((y1 - r.y) * ky)), py0, pixelH);
    // The output and the clip together leave nothing to see, which counts as drawn.
    if (px1 <= px0 || py1 <= py0) return true;
    const SpriteImage* part =
        SpriteLibrary::Shared().GetPart(*mAssets, path, pixelW, pixelH, SDL_Rect{px0, py0, px1 - px0, py1 - py0});
    if (!part) return false;
    // Tested only after GetPart, so a picture at alpha 0 still has its part decoded.
    if (c.a <= 0) return true;
    // Computed back from whole raster pixels, not from the visible edges, so the part keeps the
    // scale and place it has in the full picture. The colour already holds mAlpha, hence
    // DrawSpriteAt and not DrawSprite.
    SDL_FRect shown{r.x + px0 / kx, r.y + py0 / ky, (px1 - px0) / kx, (py1 - py0) / ky};
    DrawSpriteAt(shown, 0, part, nullptr, c);
    return true;
}

void UIDrawContext::DrawSprite(const NodeGeometry& g, const Rect& local, const SpriteImage* sprite, const SDL_Rect* src,
                               Color c)
{
    c.a *= mAlpha;
    if (c.a <= 0 || !sprite) return;
    SDL_FRect r;
    double angle = 0;
    if (!ScreenRect(g, local, r, angle)) return;
    DrawSpriteAt(r, angle, sprite, src, c);
}

void UIDrawContext::DrawSpriteAt(const SDL_FRect& r, double angle, const SpriteImage* sprite, const SDL_Rect* src,
                                 Color c)
{
    // A stretch of one colour (a panel's middle) is a fill: far cheaper than a scaled copy.
    if (uint32_t argb = 0; angle == 0 && sprite->RegionUniform(src, argb)) {
        // The fill colour is the region's colour times the tint: 0xFF804020 unpacks to 128, 64, 32
        // at full alpha, and a red tint of 0.5 halves the 128.
        Color u = Color::FromBytes((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24);
        mTarget.FillRect(r, {u.r * c.r, u.g * c.g, u.b * c.b, u.a * c.a});
        return;
    }
    bool white = c.r >= 1.f && c.g >= 1.f && c.b >= 1.f;
    // A white tint changes nothing, so the plain texture serves. When no tinted texture is given,
    // the plain one is drawn with the tint passed along as its colour.
    TextureId t = white ? 0 : mOwner.TintedSpriteTexture(sprite, c, mNodeId);
    if (t)
        c = {1, 1, 1, c.a}; // the colour is baked in
    else
        t = mOwner.SpriteTexture(sprite);
    // The alpha is tested first, so a faded sprite does not have its pixels scanned for opacity.
    if (t) mTarget.DrawTexture(t, src, r, c, angle, c.a >= 1.f && sprite->RegionOpaque(src));
}

void UIDrawContext::DrawSliced(const NodeGeometry& g, const Rect& local, const SpriteImage* sprite, const int sx[4],
                               const int sy[4], const float dx[4], const float dy[4], Color c)
{
    if (!sprite) return;
    SDL_FRect r;
    double angle = 0;
    if (c.a * mAlpha > 0 && ScreenRect(g, local, r, angle) && angle == 0) {
        // Output pixel columns and rows of the slices, from the drawn rectangle's corner.
        float scale = g.Scale();
        int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
        // The borders are rounded and the middle takes the rest. At width 100 and scale 1.5,
        // borders of 8 units become 12 pixels and the edges 0, 12, 88, 100. The rows subtract the
        // other way round because dy runs from the top down in a space where y grows upwards.
        int px[4] = {0, static_cast<int>(std::lround((dx[1] - dx[0]) * scale)),
                     w - static_cast<int>(std::lround((dx[3] - dx[2]) * scale)), w};
        int py[4] = {0, static_cast<int>(std::lround((dy[0] - dy[1]) * scale)),
                     h - static_cast<int>(std::lround((dy[2] - dy[3]) * scale)), h};
        bool opaque = false;
        // Asked for with the colour before mAlpha is multiplied in, so a fading node keeps asking
        // for the same one; the fade is applied when it is drawn.
        TextureId t = w > 0 && h > 0 ? mOwner.SlicedTexture(sprite, sx, sy, px, py, w, h, c, mNodeId, opaque) : 0;
        const float x0 = std::round(r.x), y0 = std::round(r.y);
        c.a *= mAlpha;
        if (t) {
            SDL_FRect dst{x0, y0, static_cast<float>(w), static_cast<float>(h)};
            mTarget.DrawTexture(t, nullptr, dst, {1, 1, 1, c.a}, 0, opaque && c.a >= 1.f);
            return;
        }
        // A panel growing or fading is drawn piece by piece, on the same whole pixels the composed
        // one has: pieces rounded each on its own leave a hair of gap between them.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                SDL_Rect srect{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                SDL_FRect d{x0 + px[col], y0 + py[row], static_cast<float>(px[col + 1] - px[col]),
                            static_cast<float>(py[row + 1] - py[row])};
                // A panel narrower than its borders has a negative middle: width 20 with borders
                // of 12 gives edges 0, 12, 8, 20, and the middle of -4 is skipped.
                if (d.w <= 0 || d.h <= 0 || srect.w <= 0 || srect.h <= 0 || Culled(d)) continue;
                DrawSpriteAt(d, 0, sprite, &srect, c);
            }
        return;
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect d = Rect::FromMinMax({dx[col], dy[row + 1]}, {dx[col + 1], dy[row]});
            SDL_Rect srect{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            if (d.Width <= 0 || d.Height <= 0 || srect.w <= 0 || srect.h <= 0) continue;
            // Takes c as it came in, since DrawSprite multiplies in mAlpha and culls each piece
            // itself.
            DrawSprite(g, d, sprite, &srect, c);
        }
}

void UIDrawContext::DrawSpriteTriangles(const NodeGeometry& g, const SpriteImage* sprite,
                                        const std::vector<Vector2>& local, const std::vector<Vector2>& uv, Color c)
{
    c.a *= mAlpha;
    if (c.a <= 0 || local.size() != uv.size() || (mClip && mClip->Empty())) return;
    TextureId t = sprite ? mOwner.SpriteTexture(sprite) : 0;
    SDL_Color col = ToSdl(c);
    std::vector<SDL_Vertex> v;
    v.reserve(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        Vector2 s = ToScreen(g.ToWorld.Apply(local[i]));
        // Picture coordinates come in with v growing upwards, while texture rows run from the top
        // down, so v 1 becomes 0.
        v.push_back({{s.x, s.y}, col, {uv[i].x, 1.f - uv[i].y}});
    }
    mTarget.DrawTriangles(t, v);
}

void UIDrawContext::DrawSpriteClipped(const NodeGeometry& g, const Rect& local, const SpriteImage* sprite,
                                      const std::vector<Vector2>& clipWorld, Color c)
{
    // An empty rectangle must stop here, as its width and height are divisors below. The alpha is
    // only tested, because DrawSpriteTriangles multiplies it in.
    if (local.Empty() || c.a * mAlpha <= 0) return;
    std::vector<Vector2> quad;
    for (Vector2 p : {local.Min(), Vector2{local.X, local.YMax()}, local.Max(), Vector2{local.XMax(), local.Y}})
        quad.push_back(g.ToWorld.Apply(p));
    std::vector<Vector2> cut = ClipToConvex(quad, clipWorld);
    // The software renderer drops triangles that reach outside the output: keep to it.
    const float ow = static_cast<float>(mTarget.OutputWidth());
    cut = ClipToConvex(cut, {{0, 0}, {ow, 0}, {ow, mOutputHeight}, {0, mOutputHeight}});
    if (cut.size() < 3) return;
    // Back into the node's space for the picture coordinates, then a fan of triangles.
    const Matrix2D toLocal = g.ToWorld.Inverse();
    std::vector<Vector2> pts, uv;
    auto add = [&](Vector2 world) {
        Vector2 l = toLocal.Apply(world);
        pts.push_back(l);
        // Rounding can put a corner a hair outside the picture, and the software renderer then
        // draws nothing of the triangle.
        uv.push_back({math::Clamp01((l.x - local.X) / local.Width), math::Clamp01((l.y - local.Y) / local.Height)});
    };
    // A convex outline of n corners gives n - 2 triangles around its first corner: five corners
    // make (0,1,2), (0,2,3) and (0,3,4).
    for (size_t i = 1; i + 1 < cut.size(); ++i) {
        add(cut[0]);
        add(cut[i]);
        add(cut[i + 1]);
    }
    DrawSpriteTriangles(g, sprite, pts, uv, c);
}

void UIDrawContext::DrawPixels(const NodeGeometry& g, const Rect& local, int w, int h, const uint32_t* pixels,
                               uint64_t serial, Color c)
{
    c.a *= mAlpha;
    if (c.a <= 0) return;
    SDL_FRect r;
    double angle = 0;
    if (!ScreenRect(g, local, r, angle)) return;
    // At full alpha the pixels are passed on as opaque without being looked at, so they should
    // hold no transparency.
    if (TextureId t = mOwner.PixelsTexture(mNodeId, serial, w, h, pixels))
        mTarget.DrawTexture(t, nullptr, r, c, angle, c.a >= 1.f);
}

void UIDrawContext::DrawTextLine(const std::string& line, int px, FontStyle style, Vector2 tl, Color c)
{
    c.a *= mAlpha;
    if (c.a <= 0 || line.empty() || (mClip && mClip->Empty())) return;
    int w = 0, h = 0;
    bool baked = false;
    // The texture's size is known only after this call, which is why culling comes last. The
    // position is already in output pixels and is rounded, so the text is drawn unscaled on whole
    // pixels.
    TextureId t = mOwner.TextTexture(line, px, style, c, mNodeId, w, h, baked);
    if (!t) return;
    if (baked) c = {1, 1, 1, c.a};
    SDL_FRect r{std::round(tl.x), std::round(tl.y), static_cast<float>(w), static_cast<float>(h)};
    if (!Culled(r)) mTarget.DrawTexture(t, nullptr, r, c, 0);
}

} // namespace rp
