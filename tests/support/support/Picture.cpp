/*
 * Decodes an image file into 32-bit pixels packed without gaps, and counts the different values
 * among them.
 */
#include "support/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <unordered_set>

namespace rp::test {

size_t Picture::DistinctColours() const
{
    // Alpha is part of the value, so one colour at two opacities counts twice.
    return std::unordered_set<uint32_t>(Pixels.begin(), Pixels.end()).size();
}

Picture ReadPng(const std::filesystem::path& file)
{
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return picture;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return picture;
    picture.Width = argb->w;
    picture.Height = argb->h;
    picture.Pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    // A surface row may be padded, making pitch larger than w * 4. Copying by row drops the
    // padding.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&picture.Pixels[static_cast<size_t>(y) * static_cast<size_t>(argb->w)],
                    static_cast<const uint8_t*>(argb->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(argb->pitch),
                    static_cast<size_t>(argb->w) * 4);
    SDL_FreeSurface(argb);
    return picture;
}

} // namespace rp::test
