#pragma once
// Built-in assets delivered as their file contents. The picture and sound decoders of the UI and
// audio layers add their own AssetLoader specialisations beside these.

#include <cstdint>
#include <string>
#include <vector>

namespace rp {

struct RawAsset {
    std::string Path; // inside the data folder, extension included
    std::vector<uint8_t> Bytes;
};

// A picture file (PNG, JPG or SVG), undecoded.
struct PictureBytes : RawAsset {};

// A sound file (MP3, OGG or WAV), undecoded.
struct AudioBytes : RawAsset {};

// A UTF-8 text file.
struct TextAsset {
    std::string Path;
    std::string Text;
};

} // namespace rp
