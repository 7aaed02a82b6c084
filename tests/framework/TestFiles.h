#pragma once
// Scratch folders and small sound files for the tests; nothing is written into the source tree.

#include "support/ScratchDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rp::test {

using ScratchFolder = ScratchDir;

// A 16-bit PCM WAV of `seconds` of a quiet tone.
inline std::vector<uint8_t> MakeWav(double seconds, int rate = 44100, int channels = 2)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataSize = frames * static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataSize);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            u16(static_cast<uint16_t>(static_cast<int16_t>(((i / 50) % 2) ? 800 : -800)));
    return b;
}

} // namespace rp::test
