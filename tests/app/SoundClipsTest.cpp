// Every sound of the sound table has a short clip in the built data folder that SDL decodes.

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace rp {
namespace {

// Reads the names from the sound table's source, finds each one's WAV file in the built data and
// has SDL decode it, then bounds its length between 0.02 and 1 second.
TEST(SoundClips, EverySoundOfTheTableIsAShortDecodableClip)
{
    std::ifstream in(std::filesystem::path(RP_TEST_DATA) / "../../content/tables/Sys_Sound.json");
    ASSERT_TRUE(in) << "the sound table source";
    const auto rows = nlohmann::json::parse(in);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const std::string name = row.at("Name");
        SCOPED_TRACE(name);
        const auto file = std::filesystem::path(RP_BUILD_DATA) / "audio/effects" / (name + ".wav");
        ASSERT_TRUE(std::filesystem::exists(file));
        SDL_AudioSpec format;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV(file.c_str(), &format, &buffer, &length), nullptr) << SDL_GetError();
        // Bytes divided by bytes per second: 8820 bytes of mono 16-bit sound at 44100 Hz are 8820
        // / 88200 = 0.1 s.
        const double seconds =
            static_cast<double>(length) / (format.freq * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8));
        SDL_FreeWAV(buffer);
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 1.0);
    }
}

} // namespace
} // namespace rp
