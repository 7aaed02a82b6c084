#include "engine/render/SdlRenderer.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/Log.h"

namespace rp {
namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(math::Clamp01(v) * 255.f + 0.5f); }
}

tl::expected<std::unique_ptr<SdlRenderer>, std::string> SdlRenderer::CreateWindow(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return tl::unexpected(std::string("no display: ") + SDL_GetError());
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->mVideoInited = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.Resizable ? SDL_WINDOW_RESIZABLE : 0);
    r->mWindow = SDL_CreateWindow(o.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.Width, o.Height, flags);
    if (!r->mWindow) return tl::unexpected(std::string("cannot open a window: ") + SDL_GetError());
    if (!o.Software)
        r->mRenderer = SDL_CreateRenderer(r->mWindow, -1, SDL_RENDERER_ACCELERATED | (o.VSync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!r->mRenderer) {
        r->mRenderer = SDL_CreateRenderer(r->mWindow, -1, SDL_RENDERER_SOFTWARE);
        r->mSoftware = true;
    }
    if (!r->mRenderer) return tl::unexpected(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(r->mRenderer, SDL_BLENDMODE_BLEND);
    return r;
}

tl::expected<std::unique_ptr<SdlRenderer>, std::string> SdlRenderer::CreateOffscreen(int width, int height) {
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

SdlRenderer::~SdlRenderer() {
    for (auto& [id, t] : mTextures) SDL_DestroyTexture(t);
    if (mCaptured) SDL_FreeSurface(mCaptured);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mSurface) SDL_FreeSurface(mSurface);
    if (mWindow) SDL_DestroyWindow(mWindow);
    if (mVideoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlRenderer::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mRenderer, &w, &h);
    return w;
}
int SdlRenderer::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mRenderer, &w, &h);
    return h;
}

void SdlRenderer::BeginFrame(Color c) {
    mDrawCalls = 0;
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(mRenderer);
}

void SdlRenderer::CaptureWindowFrame() {
    int w = OutputWidth(), h = OutputHeight();
    if (mCaptured && (mCaptured->w != w || mCaptured->h != h)) {
        SDL_FreeSurface(mCaptured);
        mCaptured = nullptr;
    }
    if (!mCaptured) mCaptured = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (mCaptured)
        SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, mCaptured->pixels, mCaptured->pitch);
}

void SdlRenderer::EndFrame() {
    SDL_RenderSetClipRect(mRenderer, nullptr);
    if (mWindow) {
        if (CaptureFrames) CaptureWindowFrame();
        SDL_RenderPresent(mRenderer);
    } else {
        SDL_RenderFlush(mRenderer);
    }
}

TextureId SdlRenderer::CreateTexture(SDL_Surface* surface) {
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
    return id;
}

void SdlRenderer::DestroyTexture(TextureId id) {
    if (auto it = mTextures.find(id); it != mTextures.end()) {
        SDL_DestroyTexture(it->second);
        mTextures.erase(it);
    }
}

void SdlRenderer::SetClip(const SDL_Rect* clip) { SDL_RenderSetClipRect(mRenderer, clip); }

void SdlRenderer::FillRect(const SDL_FRect& r, Color c) {
    if (c.a <= 0) return;
    ++mDrawCalls;
    Uint8 a = ToByte(c.a);
    // Opaque fills need no blending; in software that is a plain fill, several times faster.
    SDL_SetRenderDrawBlendMode(mRenderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(mRenderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), a);
    SDL_RenderFillRectF(mRenderer, &r);
}

void SdlRenderer::DrawTexture(TextureId id, const SDL_Rect* src, const SDL_FRect& dst, Color mod, double angle, bool opaque) {
    auto it = mTextures.find(id);
    if (it == mTextures.end() || mod.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    ++mDrawCalls;
    SDL_SetTextureColorMod(it->second, ToByte(mod.r), ToByte(mod.g), ToByte(mod.b));
    Uint8 a = ToByte(mod.a);
    SDL_SetTextureAlphaMod(it->second, a);
    SDL_SetTextureBlendMode(it->second, opaque && a == 255 && angle == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (angle != 0) SDL_RenderCopyExF(mRenderer, it->second, src, &dst, angle, nullptr, SDL_FLIP_NONE);
    else SDL_RenderCopyF(mRenderer, it->second, src, &dst);
}

void SdlRenderer::DrawTriangles(TextureId id, const std::vector<SDL_Vertex>& v) {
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

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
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

std::vector<uint32_t> SdlRenderer::ReadPixels() {
    SDL_Surface* s = mSurface ? mSurface : mCaptured;
    if (!s) return {};
    std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, s->w * 4);
    return out;
}

}  // namespace rp
