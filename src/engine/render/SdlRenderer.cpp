#include "engine/render/SdlRenderer.h"

#include "engine/render/GlProbe.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/Log.h"

namespace rp {
namespace {
Uint8 ToByte(float v)
{
    return static_cast<Uint8>(math::Clamp01(v) * 255.f + 0.5f);
}

// x / 255 rounded down, exact for every product of two bytes.
inline unsigned Div255(unsigned x)
{
    return (x + 1 + (x >> 8)) >> 8;
}

// The software renderer's blended fill, pixel for pixel (premultiplied colour plus the destination
// times 255 - alpha, each divided down, alpha alike) on an ARGB8888 surface. Two channels share a
// 32-bit word (or a vector), 16 bits each, so the products never carry into each other.
void BlendFillRows(SDL_Surface* s, const SDL_Rect& r, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 a)
{
    const uint32_t inva = 255u - a;
    const uint32_t add = (uint32_t(a) << 24) | (Div255(cr * a) << 16) | (Div255(cg * a) << 8) | Div255(cb * a);
    constexpr uint32_t kLanes = 0x00FF00FF, kOnes = 0x00010001;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i vinva = _mm_set1_epi16(int16_t(inva)), vadd = _mm_set1_epi32(int32_t(add));
#endif
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch) + r.x;
        int x = 0;
#ifdef __SSE2__
        // Four pixels at a time, each channel in a 16-bit lane: the same arithmetic as below.
        for (; x + 4 <= r.w; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), vinva);
            __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), vinva);
            lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), vadd));
        }
#endif
        for (; x < r.w; ++x) {
            const uint32_t p = row[x];
            uint32_t rb = (p & kLanes) * inva;
            uint32_t ag = ((p >> 8) & kLanes) * inva;
            rb = ((rb + kOnes + ((rb >> 8) & kLanes)) >> 8) & kLanes;
            ag = ((ag + kOnes + ((ag >> 8) & kLanes)) >> 8) & kLanes;
            row[x] = (rb | (ag << 8)) + add;
        }
    }
}
// A picture's pixels over the surface's, as SDL's blend mode has it (straight alpha): each colour
// channel src * a + dst * (255 - a), the alpha 255 * a + dst * (255 - a), each divided by 255, after
// the colour and alpha modulation (channel * mod / 255). Four pixels at a time in 16-bit lanes.
void BlendPictureRows(SDL_Surface* s, const SDL_Rect& r, const SDL_Surface* from, int fx, int fy, Uint8 mr, Uint8 mg,
                      Uint8 mb, Uint8 ma)
{
    const bool modulated = (mr & mg & mb & ma) != 255;
    auto pixel = [&](uint32_t p, uint32_t q) {
        uint32_t c[4] = {p & 255, (p >> 8) & 255, (p >> 16) & 255, p >> 24};
        if (modulated) {
            c[0] = Div255(c[0] * mb);
            c[1] = Div255(c[1] * mg);
            c[2] = Div255(c[2] * mr);
            c[3] = Div255(c[3] * ma);
        }
        const uint32_t a = c[3], inva = 255 - a;
        c[3] = 255;
        uint32_t out = 0;
        for (int i = 0; i < 4; ++i) out |= Div255(c[i] * a + ((q >> (8 * i)) & 255) * inva) << (8 * i);
        return out;
    };
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i vmod = _mm_set_epi16(ma, mr, mg, mb, ma, mr, mg, mb);
    auto div255 = [&](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    auto two = [&](__m128i p, __m128i q) {
        if (modulated) p = div255(_mm_mullo_epi16(p, vmod));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF);
        p = _mm_or_si128(p, alphaLanes);
        return div255(_mm_add_epi16(_mm_mullo_epi16(p, a), _mm_mullo_epi16(q, _mm_sub_epi16(full, a))));
    };
#endif
    for (int y = 0; y < r.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(r.y + y) * s->pitch) + r.x;
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) +
                                                            size_t(fy + y) * from->pitch) +
                          fx;
        int x = 0;
#ifdef __SSE2__
        for (; x + 4 <= r.w; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            // Clear pixels leave the target as it is, and opaque ones replace it (text and round
            // shapes are mostly one or the other).
            const __m128i alpha = _mm_srli_epi32(p, 24);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
            if (!modulated && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), p);
                continue;
            }
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = two(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < r.w; ++x)
            if (src[x] >> 24) row[x] = pixel(src[x], row[x]);
    }
}

// True when `renderer` is a GL one whose driver rasterises in software (Mesa's llvmpipe or softpipe,
// the old swrast), read from the GL's own renderer string while its context is current.
bool DrawsOnTheProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    return IsSoftwareGlRenderer(reinterpret_cast<const char*>(getString(kGlRenderer)));
}
} // namespace

tl::expected<std::unique_ptr<SdlRenderer>, std::string> SdlRenderer::CreateWindow(const WindowOptions& o)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return tl::unexpected(std::string("no display: ") + SDL_GetError());
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->mVideoInited = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.Resizable ? SDL_WINDOW_RESIZABLE : 0);
    r->mWindow =
        SDL_CreateWindow(o.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.Width, o.Height, flags);
    if (!r->mWindow) return tl::unexpected(std::string("cannot open a window: ") + SDL_GetError());
    if (!o.Software) {
        r->mRenderer =
            SDL_CreateRenderer(r->mWindow, -1, SDL_RENDERER_ACCELERATED | (o.VSync ? SDL_RENDERER_PRESENTVSYNC : 0));
        // A GL that draws on the processor (a machine without a graphics driver) takes longer per frame
        // than the software renderer and keeps every core busy doing it; unless a render driver was
        // asked for, the software renderer draws there.
        if (r->mRenderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && DrawsOnTheProcessor(r->mRenderer)) {
            Log::Info("the GL renderer rasterises on the processor; drawing with the software renderer");
            SDL_DestroyRenderer(r->mRenderer);
            r->mRenderer = nullptr;
        }
    }
    if (!r->mRenderer) {
        // The software frame goes to the window by the window system's own image transfer (shared
        // memory on X11). SDL's default on Linux may route it through a GL texture instead, which costs
        // more than drawing the frame where that GL runs on the processor. An environment setting wins.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r->mRenderer = SDL_CreateRenderer(r->mWindow, -1, SDL_RENDERER_SOFTWARE);
        r->mSoftware = true;
    }
    if (!r->mRenderer) return tl::unexpected(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(r->mRenderer, SDL_BLENDMODE_BLEND);
    return r;
}

tl::expected<std::unique_ptr<SdlRenderer>, std::string> SdlRenderer::CreateOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0) return tl::unexpected(std::string("bad offscreen size"));
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->mSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->mSurface) return tl::unexpected(std::string("cannot make the offscreen surface: ") + SDL_GetError());
    r->mRenderer = SDL_CreateSoftwareRenderer(r->mSurface);
    if (!r->mRenderer) return tl::unexpected(std::string("cannot create the software renderer: ") + SDL_GetError());
    r->mSoftware = true;
    SDL_SetRenderDrawBlendMode(r->mRenderer, SDL_BLENDMODE_BLEND);
    return r;
}

SdlRenderer::~SdlRenderer()
{
    for (auto& [id, t] : mTextures) SDL_DestroyTexture(t);
    for (auto& [id, pixels] : mSources) SDL_FreeSurface(pixels);
    if (mStretched) SDL_FreeSurface(mStretched);
    if (mCaptured) SDL_FreeSurface(mCaptured);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mSurface) SDL_FreeSurface(mSurface);
    if (mWindow) SDL_DestroyWindow(mWindow);
    if (mVideoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlRenderer::OutputWidth() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mRenderer, &w, &h);
    return w;
}
int SdlRenderer::OutputHeight() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mRenderer, &w, &h);
    return h;
}

void SdlRenderer::BeginFrame(Color c)
{
    mDrawCalls = 0;
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(mRenderer);
}

void SdlRenderer::CaptureWindowFrame()
{
    int w = OutputWidth(), h = OutputHeight();
    if (mCaptured && (mCaptured->w != w || mCaptured->h != h)) {
        SDL_FreeSurface(mCaptured);
        mCaptured = nullptr;
    }
    if (!mCaptured) mCaptured = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (mCaptured)
        SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, mCaptured->pixels, mCaptured->pitch);
}

void SdlRenderer::EndFrame()
{
    SDL_RenderSetClipRect(mRenderer, nullptr);
    if (mWindow) {
        if (CaptureFrames) CaptureWindowFrame();
        SDL_RenderPresent(mRenderer);
    } else {
        SDL_RenderFlush(mRenderer);
    }
}

TextureId SdlRenderer::CreateTexture(SDL_Surface* surface)
{
    if (!surface) return 0;
    SDL_Texture* t = SDL_CreateTextureFromSurface(mRenderer, surface);
    if (!t) {
        Log::Error(std::string("cannot create a texture: ") + SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    TextureId id = mNextId++;
    mTextures[id] = t;
    // A software target blends pictures itself: it keeps their pixels beside SDL's copy.
    if (mSurface || mSoftware)
        if (SDL_Surface* pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) mSources[id] = pixels;
    return id;
}

void SdlRenderer::DestroyTexture(TextureId id)
{
    if (auto it = mTextures.find(id); it != mTextures.end()) {
        SDL_DestroyTexture(it->second);
        mTextures.erase(it);
    }
    if (auto it = mSources.find(id); it != mSources.end()) {
        SDL_FreeSurface(it->second);
        mSources.erase(it);
    }
}

void SdlRenderer::SetClip(const SDL_Rect* clip)
{
    SDL_RenderSetClipRect(mRenderer, clip);
}

// The software renderer cuts a rectangle's corner and its size down to whole pixels apart, so two
// rectangles that meet at a fraction of a pixel (the beams of neighbouring notes while the staff
// scrolls) leave a gap between them. Rounding each edge to the nearest pixel edge keeps shared
// edges shared; a rectangle stays at least a pixel wide and high, as SDL keeps it.
SDL_FRect SdlRenderer::SnapToPixels(const SDL_FRect& r)
{
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    const float x1 = std::max(std::round(r.x + r.w), x0 + 1), y1 = std::max(std::round(r.y + r.h), y0 + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::FillRect(const SDL_FRect& fill, Color c)
{
    if (c.a <= 0) return;
    ++mDrawCalls;
    const SDL_FRect r = SnapToPixels(fill);
    Uint8 a = ToByte(c.a);
    // Opaque fills need no blending; in software that is a plain fill, several times faster.
    if (a != 255 && BlendFillOnSurface(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), a)) return;
    SDL_SetRenderDrawBlendMode(mRenderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(mRenderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), a);
    SDL_RenderFillRectF(mRenderer, &r);
}

// SDL blends a fill one pixel at a time through its generic path, more than ten times the cost of an
// opaque fill (the dim behind every dialog covers the whole screen), and a picture drawn translucent
// or tinted about four times the cost of a plain one. The offscreen target is ours, so after the
// queued drawing is flushed the blend goes straight into its pixels.
// A software window renderer draws into the window's surface; once the queue is flushed that is the
// surface SDL_GetWindowSurface hands out (a resize invalidates both together, in the same event), so
// the same blend goes into it when its size says it is the renderer's.
bool SdlRenderer::DirectTarget(const SDL_Rect& rect, SDL_Surface*& target, SDL_Rect& area)
{
    if (!mSurface && !(mWindow && mSoftware)) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(mRenderer, &w, &h) != 0) return false;
    SDL_Rect bounds{0, 0, w, h};
    area = {0, 0, 0, 0};
    if (SDL_RenderIsClipEnabled(mRenderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(mRenderer, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    if (!SDL_IntersectRect(&rect, &bounds, &area)) return true;
    if (!mSurface) {
        // Only while nothing says the window changed size since the renderer took its surface.
        int ww = 0, wh = 0;
        SDL_GetWindowSizeInPixels(mWindow, &ww, &wh);
        if (ww != w || wh != h || SDL_GetEventState(SDL_WINDOWEVENT) != SDL_ENABLE) return false;
    }
    if (SDL_RenderFlush(mRenderer) != 0) return false;
    target = mSurface ? mSurface : SDL_GetWindowSurface(mWindow);
    // The X byte of XRGB8888 is never shown, so the same words serve it.
    if (!target || SDL_MUSTLOCK(target) || target->w != w || target->h != h) return false;
    return target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888;
}

bool SdlRenderer::BlendFillOnSurface(const SDL_FRect& f, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    // The rectangle as the software renderer makes it: corner and size truncated, at least 1 wide.
    const SDL_Rect rect{int(f.x), int(f.y), std::max(int(f.w), 1), std::max(int(f.h), 1)};
    SDL_Surface* target = nullptr;
    SDL_Rect area;
    if (!DirectTarget(rect, target, area)) return false;
    if (area.w > 0 && area.h > 0) BlendFillRows(target, area, r, g, b, a);
    return true;
}

bool SdlRenderer::BlendTextureOnSurface(TextureId id, const SDL_Rect* src, const SDL_FRect& dst, Color mod)
{
    auto pixels = mSources.find(id);
    if (pixels == mSources.end()) return false;
    SDL_Surface* from = pixels->second;
    SDL_Rect part = src ? *src : SDL_Rect{0, 0, from->w, from->h};
    const SDL_Rect whole{0, 0, from->w, from->h};
    if (!SDL_IntersectRect(&part, &whole, &part)) return true;
    const SDL_FRect edges = SnapToPixels(dst);
    const SDL_Rect rect{int(edges.x), int(edges.y), int(edges.w), int(edges.h)};
    const bool ownSize = std::lround(dst.w) == part.w && std::lround(dst.h) == part.h;
    // A scaled picture (a growing hit effect) is stretched by SDL's own filter first, then blended.
    if (!ownSize && (rect.w > 4096 || rect.h > 4096)) return false;
    SDL_Surface* target = nullptr;
    SDL_Rect area;
    if (!DirectTarget(ownSize ? SDL_Rect{int(std::lround(dst.x)), int(std::lround(dst.y)), part.w, part.h} : rect,
                      target, area))
        return false;
    if (area.w <= 0 || area.h <= 0) return true;
    int fx = part.x + area.x - int(std::lround(dst.x)), fy = part.y + area.y - int(std::lround(dst.y));
    if (!ownSize) {
        if (!mStretched || mStretched->w < rect.w || mStretched->h < rect.h) {
            if (mStretched) SDL_FreeSurface(mStretched);
            mStretched = SDL_CreateRGBSurfaceWithFormat(0, std::max(rect.w, mStretched ? mStretched->w : 0),
                                                        std::max(rect.h, mStretched ? mStretched->h : 0), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
            if (!mStretched) return false;
        }
        SDL_Rect into{0, 0, rect.w, rect.h};
        if (SDL_SoftStretchLinear(from, &part, mStretched, &into) != 0) return false;
        from = mStretched;
        fx = area.x - rect.x;
        fy = area.y - rect.y;
    }
    BlendPictureRows(target, area, from, fx, fy, ToByte(mod.r), ToByte(mod.g), ToByte(mod.b), ToByte(mod.a));
    return true;
}

void SdlRenderer::DrawTexture(TextureId id, const SDL_Rect* src, const SDL_FRect& dst, Color mod, double angle,
                              bool opaque)
{
    auto it = mTextures.find(id);
    if (it == mTextures.end() || mod.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    ++mDrawCalls;
    SDL_SetTextureColorMod(it->second, ToByte(mod.r), ToByte(mod.g), ToByte(mod.b));
    Uint8 a = ToByte(mod.a);
    SDL_SetTextureAlphaMod(it->second, a);
    const bool blend = !(opaque && a == 255 && angle == 0);
    if (blend && angle == 0 && BlendTextureOnSurface(id, src, dst, mod)) return;
    SDL_SetTextureBlendMode(it->second, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (angle != 0)
        SDL_RenderCopyExF(mRenderer, it->second, src, &dst, angle, nullptr, SDL_FLIP_NONE);
    else
        SDL_RenderCopyF(mRenderer, it->second, src, &dst);
}

void SdlRenderer::DrawTriangles(TextureId id, const std::vector<SDL_Vertex>& v)
{
    if (v.size() < 3) return;
    SDL_Texture* t = nullptr;
    if (id) {
        auto it = mTextures.find(id);
        if (it == mTextures.end()) return;
        t = it->second;
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    ++mDrawCalls;
    SDL_RenderGeometry(mRenderer, t, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file)
{
    SDL_Surface* s = mSurface ? mSurface : mCaptured;
    if (!s) {
        Log::Error("no frame to save: a window renderer keeps frames only with CaptureFrames set");
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(s, file.string().c_str()) != 0) {
        Log::Error("cannot write screenshot " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

std::vector<uint32_t> SdlRenderer::ReadPixels()
{
    SDL_Surface* s = mSurface ? mSurface : mCaptured;
    if (!s) return {};
    std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, s->w * 4);
    return out;
}

} // namespace rp
