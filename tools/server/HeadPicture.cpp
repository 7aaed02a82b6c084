#include "server/HeadPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <mutex>

namespace rp::server {

namespace {

struct Header {
    const char* Extension = nullptr;
    uint32_t Width = 0, Height = 0;
};

uint32_t Be16(std::string_view b, size_t i)
{
    return (uint8_t(b[i]) << 8) | uint8_t(b[i + 1]);
}
uint32_t Be32(std::string_view b, size_t i)
{
    return (Be16(b, i) << 16) | Be16(b, i + 2);
}
uint32_t Le16(std::string_view b, size_t i)
{
    return uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8);
}
uint32_t Le24(std::string_view b, size_t i)
{
    return Le16(b, i) | (uint8_t(b[i + 2]) << 16);
}

// The kind and size a file says it has, read from its header only (nothing is decoded yet, so
// a small file cannot ask for a huge bitmap).
Header ReadHeader(std::string_view b)
{
    Header h;
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR") {
        h = {".png", Be32(b, 16), Be32(b, 20)};
    } else if (b.size() >= 30 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") {
        const std::string_view chunk = b.substr(12, 4);
        if (chunk == "VP8 ")
            h = {".webp", Le16(b, 26) & 0x3fff, Le16(b, 28) & 0x3fff};
        else if (chunk == "VP8L" && uint8_t(b[20]) == 0x2f) {
            const uint32_t bits = Le16(b, 21) | (Le16(b, 23) << 16);
            h = {".webp", (bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1};
        } else if (chunk == "VP8X")
            h = {".webp", Le24(b, 24) + 1, Le24(b, 27) + 1};
    } else if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
        // Markers up to the first start of frame, which holds the size.
        size_t i = 2;
        while (i + 9 < b.size() && uint8_t(b[i]) == 0xFF) {
            const uint8_t marker = uint8_t(b[i + 1]);
            const uint32_t length = Be16(b, i + 2);
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                h = {".jpg", Be16(b, i + 7), Be16(b, i + 5)};
                break;
            }
            if (length < 2) break;
            i += 2 + length;
        }
    }
    return h;
}

// SDL keeps an error text for each thread that fails a decode and frees it only in threads SDL
// started itself; the server's workers give theirs back when they end.
struct SdlThreadData {
    ~SdlThreadData() { SDL_TLSCleanup(); }
};

} // namespace

std::optional<std::string> HeadPictureExtension(std::string_view bytes, int maxSide)
{
    const Header header = ReadHeader(bytes);
    if (!header.Extension || header.Width == 0 || header.Height == 0 || header.Width > uint32_t(maxSide) ||
        header.Height > uint32_t(maxSide))
        return std::nullopt;
    static std::once_flag init;
    std::call_once(init, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP); });
    thread_local SdlThreadData sdlThreadData;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* image = IMG_Load_RW(rw, 1);
    if (!image) return std::nullopt;
    const bool matches = uint32_t(image->w) == header.Width && uint32_t(image->h) == header.Height;
    SDL_FreeSurface(image);
    if (!matches) return std::nullopt;
    return std::string(header.Extension);
}

} // namespace rp::server
