#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/Math.h"

namespace rp {

class AssetStore;

// A decoded sprite: pixels at a size (SVG sprites are rasterised at the size asked for).
struct SpriteImage {
    // True when every pixel of the region (null: the whole surface) is fully opaque; remembered.
    bool RegionOpaque(const SDL_Rect* region) const;
    // True, with the colour, when every pixel of the region is the same (a panel's middle).
    bool RegionUniform(const SDL_Rect* region, uint32_t& argb) const;

    SDL_Surface* Surface = nullptr;
    int Width = 0, Height = 0; // of the surface
    int NativeWidth = 0, NativeHeight = 0;
    int AskedWidth = 0, AskedHeight = 0; // the raster size asked for (an SVG keeps its aspect)
    bool Svg = false;
    // Set when only this part (in pixels of the AskedWidth x AskedHeight raster) was rasterised.
    std::optional<SDL_Rect> Part;
    uint64_t Id = 0;      // unique per decoded surface, for texture caches
    uint64_t LastUse = 0; // the library's tick of the last Get that returned it

private:
    mutable std::map<std::tuple<int, int, int, int>, bool> mOpaque;
    mutable std::map<std::tuple<int, int, int, int>, std::pair<bool, uint32_t>> mUniform;
};

// Sprites decoded from the data folder (PNG, JPG, SVG through SDL_image), kept decoded. SVG keeps
// a few raster sizes per file; its raster at the native size is kept only while that size is
// drawn (a full-screen picture drawn smaller would otherwise hold both). Main thread only.
class SpriteLibrary {
public:
    static SpriteLibrary& Shared();
    ~SpriteLibrary();

    // Null (logged once per path) when the file is missing or cannot be decoded. For an SVG,
    // width/height > 0 ask for that raster size; raster images ignore them. A path "@name" names
    // a sprite registered from memory.
    const SpriteImage* Get(const AssetStore& assets, const std::string& relPath, int width = 0, int height = 0);
    Vector2 NativeSize(const AssetStore& assets, const std::string& relPath);
    // Only `part` (in pixels) of an SVG rasterised at width x height: a picture far bigger than
    // the window (a background that envelopes it) then holds only what shows. Null when the path
    // is no SVG or the size does not keep its aspect; Get then serves the whole.
    const SpriteImage* GetPart(const AssetStore& assets, const std::string& relPath, int width, int height,
                               SDL_Rect part);

    // Makes encoded image bytes (PNG/JPG/SVG, e.g. a downloaded picture) available as the sprite
    // "@name", replacing an earlier one of that name; false, with the reason logged, when the
    // bytes do not decode (nothing is replaced then).
    bool Register(const std::string& name, std::vector<uint8_t> bytes);
    void Unregister(const std::string& name);

    uint64_t DecodeCount() const { return mDecodes; }
    void Clear();

    // Bytes the decoded surfaces may hold; past it the least recently used are let go (and
    // decoded again when asked for), never one handed out since the last call of
    // KeepWithinBudget, which the renderer makes once a frame. Each decode makes room at once, so
    // a form's first frame does not hold the last form's pictures besides its own.
    size_t BudgetBytes = 12u << 20;
    void KeepWithinBudget();
    size_t DecodedBytes() const { return mDecodedBytes; }
    // The most bytes held at once during the last frame (up to the last KeepWithinBudget).
    size_t DecodedBytesPeak() const { return mDecodedPeak; }

    // How many raster sizes one SVG keeps.
    static constexpr size_t kSvgSizesPerFile = 4;

private:
    struct File {
        std::vector<uint8_t> Bytes; // SVG source, for new sizes
        bool Svg = false;
        bool Failed = false;
        int NativeWidth = 0, NativeHeight = 0; // 0 until the first decode
        std::unique_ptr<SpriteImage> Native;
        std::list<std::unique_ptr<SpriteImage>> Sized; // most recent first
    };
    SpriteImage* Decode(File& f, const std::string& key, int w, int h, const SDL_Rect* part = nullptr);
    // The entry of a path, resolving it on first sight.
    std::map<std::string, File>::iterator Entry(const AssetStore& assets, const std::string& relPath, bool& readable);
    // Reads the file's bytes again when let go; false (logged, marked failed) when they cannot be.
    bool HaveBytes(File& f, const AssetStore& assets, const std::string& relPath, bool readable);
    // Takes an SVG's size from its root element; false when only a decode can tell.
    bool KnowSvgSize(File& f, const AssetStore& assets, const std::string& relPath, bool readable);
    bool DecodeNative(File& f, const AssetStore& assets, const std::string& relPath, const std::string& key,
                      bool readable, bool registered);
    // Lets go of the least recently used surfaces not handed out this frame, down to the budget.
    void Trim();
    // The entry of a path Get has seen, else null; finds no file.
    File* Find(const AssetStore& assets, const std::string& relPath);
    void Forget(std::unique_ptr<SpriteImage>& img);
    SpriteImage* Touch(SpriteImage* img);

    std::map<std::string, File> mFiles;
    // Where a path of a data folder led: resolving checks the file system (links), too slow for
    // every image of every frame. Keyed by the folder, then the relative path.
    std::map<std::string, std::unordered_map<std::string, std::map<std::string, File>::iterator>, std::less<>>
        mResolved;
    uint64_t mTick = 0;
    uint64_t mFrameStartTick = 0;
    size_t mDecodedBytes = 0;
    size_t mDecodedPeak = 0, mFramePeak = 0;
    uint64_t mNextId = 1;
    uint64_t mDecodes = 0;
};

} // namespace rp
