// `rhythmpad --headless --gallery --screenshot DIR`: one 720x1280 picture per gallery entry,
// named after the entry, each showing something.

#include "app/AppComposition.h"
#include "ui/UIGallery.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace rp {
namespace {

TEST(Gallery, HeadlessWritesOnePicturePerForm)
{
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("rp-gallery-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string command = std::string(RP_BIN_DIR) + "/src/app/rhythmpad --headless --gallery --screenshot " +
                                dir.string() + " --user-dir " + (dir / "user").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    AddFeatureGalleries();
    ASSERT_FALSE(UIGallery::Entries().empty());
    for (const UIGalleryEntry& entry : UIGallery::Entries()) {
        SCOPED_TRACE(entry.Name);
        const auto file = dir / (entry.Name + ".png");
        SDL_Surface* picture = IMG_Load(file.c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, 720);
        EXPECT_EQ(picture->h, 1280);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
        const auto* pixels = static_cast<const uint32_t*>(rgba->pixels);
        const size_t count = static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h);
        EXPECT_NE(std::count(pixels, pixels + count, pixels[0]), static_cast<long>(count)) << "a flat picture";
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(picture);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace rp
