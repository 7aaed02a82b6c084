#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/SdlRenderer.h"

namespace rp {
namespace {

constexpr int kW = 256, kH = 4;

// Every byte value in every channel, in a different order per channel and row.
SDL_Surface* Pattern()
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kW; ++x) {
            Uint32 b = Uint32(x), g = Uint32(255 - x), r = Uint32((x * 7 + y * 31) & 255),
                   a = Uint32((x * 13 + y) & 255);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return s;
}

struct Fill {
    SDL_FRect Rect;
    const SDL_Rect* Clip;
};

// SDL's own software renderer, drawing on a surface of the test's.
std::vector<Uint32> Reference(SDL_Surface* pattern, const Fill& f, SDL_Color c)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, pattern);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    SDL_RenderSetClipRect(r, f.Clip);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    // On the pixel edges our renderer puts a fill's edges (SDL would cut them down).
    const SDL_FRect rect = SdlRenderer::SnapToPixels(f.Rect);
    SDL_RenderFillRectF(r, &rect);
    SDL_RenderFlush(r);
    std::vector<Uint32> out(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        std::memcpy(&out[size_t(y) * kW], static_cast<Uint8*>(target->pixels) + y * target->pitch, kW * 4);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return out;
}

// The offscreen renderer blends translucent fills itself; the pixels must be SDL's exactly, for
// every alpha, over every byte value, with fractional rectangles and clipping.
TEST(TranslucentFill, GivesTheSoftwareRenderersPixels)
{
    SDL_Surface* pattern = Pattern();
    auto ours = std::move(*SdlRenderer::CreateOffscreen(kW, kH));
    TextureId tex = ours->CreateTexture(pattern);
    ASSERT_NE(tex, 0u);
    const SDL_Rect clip{10, 1, 100, 2};
    const Fill fills[] = {{{0, 0, kW, kH}, nullptr},
                          {{3.7f, 0.2f, 200.9f, 3.5f}, nullptr},
                          {{-5.5f, 1.f, 40.f, 0.4f}, nullptr},
                          {{2.f, 0.f, 250.f, 4.f}, &clip},
                          {{300.f, 0.f, 10.f, 4.f}, nullptr}};
    const SDL_Color colours[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {38, 70, 83, 0}};
    int compared = 0;
    for (const Fill& f : fills) {
        for (SDL_Color c : colours) {
            for (int a = 1; a < 255; a += (f.Clip || f.Rect.x != 0) ? 17 : 1) {
                c.a = Uint8(a);
                ours->BeginFrame(Color::Black());
                ours->DrawTexture(tex, nullptr, {0, 0, kW, kH}, Color::White(), 0, true);
                ours->SetClip(f.Clip);
                ours->FillRect(f.Rect, Color::FromBytes(c.r, c.g, c.b, c.a));
                ours->EndFrame();
                ASSERT_EQ(ours->ReadPixels(), Reference(pattern, f, c))
                    << "alpha " << a << ", colour " << int(c.r) << "," << int(c.g) << "," << int(c.b) << ", rect at "
                    << f.Rect.x << "," << f.Rect.y;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 254 * 3);
    SDL_FreeSurface(pattern);
}

// A software window draws translucent fills straight into the window's surface (XRGB, on SDL's
// offscreen video driver as on X11): the colours must be SDL's, also after the window changed size
// and its surface was replaced.
TEST(TranslucentFill, GivesTheSoftwareRenderersPixelsInAWindow)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlRenderer::WindowOptions o;
    o.Width = kW;
    o.Height = kH;
    o.Software = true;
    o.VSync = false;
    auto created = SdlRenderer::CreateWindow(o);
    if (!created) GTEST_SKIP() << "no window on this machine: " << created.error();
    auto& ours = **created;
    ours.CaptureFrames = true;
    SDL_Surface* pattern = Pattern();
    TextureId tex = ours.CreateTexture(pattern);
    ASSERT_NE(tex, 0u);
    const SDL_Rect clip{10, 1, 100, 2};
    const Fill fills[] = {
        {{0, 0, kW, kH}, nullptr}, {{3.7f, 0.2f, 200.9f, 3.5f}, nullptr}, {{2.f, 0.f, 250.f, 4.f}, &clip}};
    int compared = 0;
    for (int size : {0, 1, 0}) {
        // A wider window between rounds; the frame is drawn at the original size within it.
        SDL_SetWindowSize(ours.Window(), kW + 64 * size, kH + 2 * size);
        SDL_PumpEvents();
        const int w = ours.OutputWidth();
        ASSERT_EQ(w, kW + 64 * size);
        for (const Fill& f : fills) {
            for (int a = 1; a < 255; a += 23) {
                const SDL_Color c{38, 70, 83, Uint8(a)};
                ours.BeginFrame(Color::Black());
                ours.DrawTexture(tex, nullptr, {0, 0, kW, kH}, Color::White(), 0, true);
                ours.SetClip(f.Clip);
                ours.FillRect(f.Rect, Color::FromBytes(c.r, c.g, c.b, c.a));
                ours.EndFrame();
                const auto got = ours.ReadPixels();
                const auto want = Reference(pattern, f, c);
                ASSERT_EQ(got.size(), size_t(w) * ours.OutputHeight());
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        ASSERT_EQ(got[size_t(y) * w + x] & 0xFFFFFF, want[size_t(y) * kW + x] & 0xFFFFFF)
                            << "alpha " << a << " at " << x << "," << y << ", window " << w << " wide";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 30);
    SDL_FreeSurface(pattern);
}

} // namespace
} // namespace rp
