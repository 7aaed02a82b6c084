#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/SdlRenderer.h"

namespace rp {
namespace {

constexpr int kPicW = 256, kPicH = 8;

// Every byte value in every channel and alpha, differently per row and per seed.
SDL_Surface* PicturePattern(int seed)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPicW, kPicH, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kPicH; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kPicW; ++x) {
            const Uint32 b = Uint32((x + seed) & 255), g = Uint32((255 - x + seed * 3) & 255),
                         r = Uint32((x * 7 + y * 31 + seed) & 255), a = Uint32((x * 13 + y * 5 + seed * 11) & 255);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return s;
}

struct PictureDraw {
    SDL_Rect Src;
    SDL_FRect Dst;
    const SDL_Rect* Clip;
};

// SDL's own software renderer: the background pattern, then the picture blended with the mods.
std::vector<Uint32> PictureReference(SDL_Surface* back, SDL_Surface* picture, const PictureDraw& d, SDL_Color mod)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kPicW, kPicH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* b = SDL_CreateTextureFromSurface(r, back);
    SDL_SetTextureBlendMode(b, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, b, nullptr, nullptr);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear); // as the renderer makes its textures
    SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(t, mod.a);
    SDL_RenderSetClipRect(r, d.Clip);
    SDL_RenderCopyF(r, t, &d.Src, &d.Dst);
    SDL_RenderFlush(r);
    std::vector<Uint32> out(size_t(kPicW) * kPicH);
    for (int y = 0; y < kPicH; ++y)
        std::memcpy(&out[size_t(y) * kPicW], static_cast<Uint8*>(target->pixels) + y * target->pitch, kPicW * 4);
    SDL_DestroyTexture(t);
    SDL_DestroyTexture(b);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return out;
}

// The offscreen renderer blends pictures itself (SDL's blend of a tinted
// or translucent picture costs four times a plain one): the pixels must be SDL's within two steps
// of rounding (SDL's own plain blend divides by 256), for every alpha and modulation, part of a
// picture, off the edge and clipped.
TEST(PictureBlend, GivesTheSoftwareRenderersPixels)
{
    SDL_Surface* back = PicturePattern(0);
    SDL_Surface* picture = PicturePattern(5);
    auto ours = std::move(*SdlRenderer::CreateOffscreen(kPicW, kPicH));
    const TextureId backTex = ours->CreateTexture(back), tex = ours->CreateTexture(picture);
    ASSERT_NE(tex, 0u);
    const SDL_Rect clip{10, 1, 100, 5};
    const PictureDraw draws[] = {{{0, 0, kPicW, kPicH}, {0, 0, kPicW, kPicH}, nullptr},
                                 {{3, 2, 150, 5}, {20, 1, 150, 5}, nullptr},
                                 {{0, 0, 100, 8}, {-30, 3, 100, 8}, nullptr},
                                 {{0, 0, kPicW, kPicH}, {0, 0, kPicW, kPicH}, &clip},
                                 // Scaled up and down (a growing hit effect): SDL's filter, then the blend.
                                 {{0, 0, 100, 4}, {10, 1, 200, 6}, nullptr},
                                 {{0, 0, kPicW, kPicH}, {-20, 0, 128, 4}, &clip}};
    const SDL_Color mods[] = {{255, 255, 255, 255}, {255, 255, 255, 204}, {43, 35, 64, 255}, {255, 176, 32, 77}};
    int compared = 0;
    for (const PictureDraw& d : draws)
        for (SDL_Color m : mods) {
            ours->BeginFrame(Color::Black());
            ours->DrawTexture(backTex, nullptr, {0, 0, kPicW, kPicH}, Color::White(), 0, true);
            ours->SetClip(d.Clip);
            ours->DrawTexture(tex, &d.Src, d.Dst, Color::FromBytes(m.r, m.g, m.b, m.a), 0, false);
            ours->SetClip(nullptr);
            ours->EndFrame();
            const auto got = ours->ReadPixels();
            const auto want = PictureReference(back, picture, d, m);
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i)
                for (int shift : {0, 8, 16, 24}) {
                    const int g = int(got[i] >> shift & 255), w = int(want[i] >> shift & 255);
                    ASSERT_LE(std::abs(g - w), 2)
                        << "channel " << shift / 8 << " at " << i % kPicW << "," << i / kPicW << ", mod " << int(m.r)
                        << "," << int(m.g) << "," << int(m.b) << "," << int(m.a) << ", drawn at " << d.Dst.x;
                }
            ++compared;
        }
    EXPECT_EQ(compared, 24);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(back);
}

} // namespace
} // namespace rp
