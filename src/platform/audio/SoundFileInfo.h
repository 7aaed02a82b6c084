#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rp {

// What a sound file says about itself without decoding it.
struct SoundFileInfo {
    std::string Format; // "wav", "mp3" or "ogg"
    int SampleRate = 0;
    int Channels = 0;
    double Length = 0; // seconds
};

// Reads the headers of a WAV (PCM data size), an MP3 (its frames, after any ID3 tag) or an Ogg
// Vorbis file (last granule position). Null when the bytes are none of these or are cut short
// before any sound.
std::optional<SoundFileInfo> ReadSoundFileInfo(std::span<const uint8_t> bytes);

} // namespace rp
