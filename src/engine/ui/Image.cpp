/*
 * Draws a sprite or a plain colour into a node's rectangle. Draw first settles the colour and the
 * raster size to request, then takes one of several paths: partly filled, clipped to another node,
 * sliced into nine parts, or a single quad. Rectangles are in canvas units with y up, while sprite
 * surfaces are in raster pixels with rows running top-down, so the filled and sliced paths work
 * out source and target separately. The rest reads borders from JSON and sizes the node to its
 * sprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UIDrawContext.h"
#include "engine/ui/UIGeometry.h"

namespace rp {

// Takes an array of four, one number for all sides, or an object whose absent sides become 0. Any
// other kind of value throws from j.value.
void from_json(const nlohmann::json& j, SpriteBorder& b)
{
    if (j.is_array()) {
        if (j.size() != 4) throw std::invalid_argument("a border is [left, bottom, right, top]");
        b = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    } else if (j.is_number()) {
        float v = j.get<float>();
        b = {v, v, v, v};
    } else {
        b.Left = j.value("left", 0.f);
        b.Bottom = j.value("bottom", 0.f);
        b.Right = j.value("right", 0.f);
        b.Top = j.value("top", 0.f);
    }
}

Vector2 Image::NativeSize() const
{
    World* w = GetWorld();
    if (Sprite.empty() || !w) return {};
    return SpriteLibrary::Shared().NativeSize(w->Assets(), Sprite);
}

void Image::SetNativeSize()
{
    Vector2 n = NativeSize();
    // A zero width means there is no sprite size to use, so the rect keeps its present size.
    if (n.x <= 0 || !GetNode()) return;
    Node* node = GetNode();
    Vector2 parentSize = node->GetParent() ? UIGeometry::Of(node->GetParent()).LocalRect.Size() : Vector2{};
    node->Rect().SetSizeIn(parentSize, n);
}

namespace {

// Where a ray from the centre at `deg` (0 = right, counter-clockwise) leaves the rectangle.
Vector2 EdgePoint(const Rect& r, float deg)
{
    // Finds how far the ray travels to reach a vertical side and a horizontal one; the shorter
    // distance is the exit. In a 200 by 100 rectangle at 45 degrees these are about 141 and 71, so
    // it leaves through the top, 50 right of and 50 above the centre.
    float rad = deg * 3.14159265358979f / 180.f;
    float dx = std::cos(rad), dy = std::sin(rad);
    Vector2 c = r.Center();
    float hx = r.Width * 0.5f, hy = r.Height * 0.5f;
    // A ray parallel to a pair of sides never meets them; the huge distance lets the other pair
    // win and avoids a division by zero.
    float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

void DrawRadial(UIDrawContext& dc, const NodeGeometry& g, const Rect& r, const SpriteImage* sp, Color c, float amount,
                int origin, bool clockwise)
{
    static const float kStart[4] = {270.f, 0.f, 90.f, 180.f}; // bottom, right, top, left
    // The double remainder also wraps negative origins: -1 becomes 3 and 5 becomes 1.
    float start = kStart[((origin % 4) + 4) % 4];
    float sweep = 360.f * amount * (clockwise ? -1.f : 1.f);
    // The fan needs a vertex at every corner the sweep passes, so the edges stay straight.
    std::vector<float> angles{0.f};
    float hx = r.Width * 0.5f, hy = r.Height * 0.5f;
    for (float cd : {std::atan2(hy, hx), std::atan2(hy, -hx), std::atan2(-hy, -hx), std::atan2(-hy, hx)}) {
        float deg = cd * 180.f / 3.14159265358979f;
        // Offset of this corner from the start along the sweep direction, in (0, 360).
        float off = clockwise ? start - deg : deg - start;
        off = std::fmod(std::fmod(off, 360.f) + 360.f, 360.f);
        // Keeps only corners strictly inside the sweep. For a square filled clockwise from the
        // bottom by 0.5, the corner offsets are 225, 135, 45 and 315 against a sweep of 180, so 45
        // and 135 stay and the fan has three triangles.
        if (off > 1e-3f && off < std::fabs(sweep)) angles.push_back(off);
    }
    angles.push_back(std::fabs(sweep));
    std::sort(angles.begin(), angles.end());
    std::vector<Vector2> pts, uv;
    Vector2 centre = r.Center();
    auto toUv = [&](Vector2 p) { return Vector2{(p.x - r.X) / r.Width, (p.y - r.Y) / r.Height}; };
    float dir = clockwise ? -1.f : 1.f;
    for (size_t i = 1; i < angles.size(); ++i) {
        Vector2 a = EdgePoint(r, start + dir * angles[i - 1]);
        Vector2 b = EdgePoint(r, start + dir * angles[i]);
        pts.insert(pts.end(), {centre, a, b});
        uv.insert(uv.end(), {toUv(centre), toUv(a), toUv(b)});
    }
    dc.DrawSpriteTriangles(g, sp, pts, uv, c);
}

} // namespace

void Image::Draw(UIDrawContext& dc, const NodeGeometry& g)
{
    if (!mShown) return;
    Color c = DrawColor();
    Rect r = g.LocalRect;
    // The code below divides by the rectangle's width and height, so an empty one must stop here.
    if (r.Empty()) return;
    float s = dc.CanvasScale();
    const SpriteImage* sp = nullptr;
    if (!Sprite.empty()) {
        int w = static_cast<int>(std::lround(r.Width * s)), h = static_cast<int>(std::lround(r.Height * s));
        if (Type == ImageType::Sliced) {
            // A sliced sprite is rasterised from its native size, not the rectangle's, so its
            // edges are not stretched with the node. A native width of 64 at scale 1.5 and
            // multiplier 2 asks for 48 pixels.
            Vector2 n = SpriteLibrary::Shared().NativeSize(*dc.Assets(), Sprite);
            float k = s / (PixelsPerUnitMultiplier > 0 ? PixelsPerUnitMultiplier : 1.f);
            w = static_cast<int>(std::lround(n.x * k));
            h = static_cast<int>(std::lround(n.y * k));
        }
        // A picture much bigger than the window (a background enveloping it) rasterises what shows.
        if (Type == ImageType::Simple && !ClipTo && dc.DrawSvgShownPart(g, r, Sprite, w, h, c)) return;
        sp = dc.Sprite(Sprite, w, h);
        if (!sp) return; // a missing sprite is logged once and draws nothing
    }

    if (Type == ImageType::Filled) {
        float a = mFillAmount;
        if (a <= 0) return;
        if (FillMethod == FillMethodType::Radial360) {
            if (a >= 1) {
                if (sp)
                    dc.DrawSprite(g, r, sp, nullptr, c);
                else
                    dc.FillRect(g, r, c);
            } else {
                DrawRadial(dc, g, r, sp, c, a, FillOrigin, FillClockwise);
            }
            return;
        }
        Rect dst = r;
        SDL_Rect src{0, 0, sp ? sp->Width : 0, sp ? sp->Height : 0};
        if (FillMethod == FillMethodType::Horizontal) {
            dst.Width = r.Width * a;
            // The source is cut by the same fraction as the target, so filling uncovers the
            // picture instead of squeezing it. At 0.25 a raster 200 wide gives 50 columns,
            // starting at 0 from the left or at 150 from the right.
            src.w = static_cast<int>(std::lround(src.w * a));
            if (FillOrigin == 1) {
                dst.X = r.XMax() - dst.Width;
                if (sp) src.x = sp->Width - src.w;
            }
        } else {
            // Filling from the bottom needs the last rows of the surface: 0.3 of 100 rows is 30
            // rows starting at row 70. From the top, the target moves up and the source starts at
            // row 0.
            dst.Height = r.Height * a;
            src.h = static_cast<int>(std::lround(src.h * a));
            if (FillOrigin == 1)
                dst.Y = r.YMax() - dst.Height;
            else if (sp)
                src.y = sp->Height - src.h; // surfaces run top-down
        }
        if (sp)
            dc.DrawSprite(g, dst, sp, &src, c);
        else
            dc.FillRect(g, dst, c);
        return;
    }

    if (Type == ImageType::Simple && ClipTo) {
        // While the clipping node is inactive the image draws nothing, rather than drawing
        // unclipped.
        if (ClipTo->ActiveInHierarchy()) {
            auto corners = UIGeometry::Of(ClipTo.Get()).WorldCorners();
            dc.DrawSpriteClipped(g, AspectRect(r, sp), sp, std::vector<Vector2>(corners.begin(), corners.end()), c);
        }
        return;
    }

    if (!sp) {
        dc.FillRect(g, r, c);
        return;
    }

    if (Type == ImageType::Sliced && (Border.Left > 0 || Border.Right > 0 || Border.Top > 0 || Border.Bottom > 0)) {
        float ppu = PixelsPerUnitMultiplier > 0 ? PixelsPerUnitMultiplier : 1.f;
        float nx = static_cast<float>(sp->NativeWidth > 0 ? sp->NativeWidth : sp->Width);
        float ny = static_cast<float>(sp->NativeHeight > 0 ? sp->NativeHeight : sp->Height);
        // Borders are given in sprite pixels, but the raster may have another size. With 64 native
        // and 48 raster pixels, kx is 0.75 and a border of 16 covers 12 raster columns.
        float kx = sp->Width / nx, ky = sp->Height / ny; // raster pixels per sprite pixel
        float bl = Border.Left / ppu, br = Border.Right / ppu, bb = Border.Bottom / ppu, bt = Border.Top / ppu;
        // Edges wider than the rectangle shrink together.
        if (bl + br > r.Width && bl + br > 0) {
            // Both sides shrink by one factor and keep their ratio: borders of 20 and 40 in a
            // width of 30 become 10 and 20, leaving no middle.
            float f = r.Width / (bl + br);
            bl *= f;
            br *= f;
        }
        if (bb + bt > r.Height && bb + bt > 0) {
            float f = r.Height / (bb + bt);
            bb *= f;
            bt *= f;
        }
        float dx[4] = {r.X, r.X + bl, r.XMax() - br, r.XMax()};
        float dy[4] = {r.YMax(), r.YMax() - bt, r.Y + bb, r.Y}; // top to bottom, like the surface
        // Source cuts use the full border even when the target edges were shrunk, so the whole
        // corner picture is squeezed in, not cropped.
        int sx[4] = {0, static_cast<int>(std::lround(Border.Left * kx)),
                     sp->Width - static_cast<int>(std::lround(Border.Right * kx)), sp->Width};
        int sy[4] = {0, static_cast<int>(std::lround(Border.Top * ky)),
                     sp->Height - static_cast<int>(std::lround(Border.Bottom * ky)), sp->Height};
        dc.DrawSliced(g, r, sp, sx, sy, dx, dy, c);
        return;
    }

    // Reached by simple images without a clip node and by sliced ones whose borders are all zero.
    dc.DrawSprite(g, AspectRect(r, sp), sp, nullptr, c);
}

Rect Image::AspectRect(const Rect& r, const SpriteImage* sp) const
{
    Rect dst = r;
    if (PreserveAspect && sp && sp->Width > 0 && sp->Height > 0) {
        float aspect = static_cast<float>(sp->Width) / sp->Height;
        // A rectangle wider than the sprite's shape is limited by height, otherwise by width, and
        // the result is centred. A square sprite in 200 by 100 becomes 100 by 100, moved right by
        // 50.
        if (r.Width / r.Height > aspect) {
            dst.Width = r.Height * aspect;
            dst.X = r.X + (r.Width - dst.Width) * 0.5f;
        } else {
            dst.Height = r.Width / aspect;
            dst.Y = r.Y + (r.Height - dst.Height) * 0.5f;
        }
    }
    return dst;
}

} // namespace rp
