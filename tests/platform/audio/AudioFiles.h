/*
 * Builds small WAV, MP3 and Ogg Vorbis images as byte vectors. The Put helpers append to the end,
 * numbers low byte first, and the builders use them to write each format front to back, so sizes
 * are worked out before the data they describe.
 */
#pragma once
// Sound files made in memory for the tests.

#include <cstdint>
#include <string>
#include <vector>

namespace rp::test {

inline void PutU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutU16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutTag(std::vector<uint8_t>& b, const char* t)
{
    // The terminating zero is not written, so "RIFF" adds exactly four bytes.
    for (int i = 0; t[i]; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// 16-bit PCM; a quiet square wave.
inline std::vector<uint8_t> Wav(double seconds, int rate = 44100, int channels = 2)
{
    const auto frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t data = frames * static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // Counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's
    // header, then the samples.
    PutU32(b, 36 + data);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, static_cast<uint16_t>(channels));
    PutU32(b, static_cast<uint32_t>(rate));
    PutU32(b, static_cast<uint32_t>(rate * channels * 2));
    PutU16(b, static_cast<uint16_t>(channels * 2));
    PutU16(b, 16);
    PutTag(b, "data");
    PutU32(b, data);
    // Counts samples, not frames: the sign flips every 100 samples, which is 50 frames in stereo.
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i)
        PutU16(b, static_cast<uint16_t>(static_cast<int16_t>((i / 100) % 2 ? 500 : -500)));
    return b;
}

// MPEG-1 Layer III frames at 128 kbit/s, 44.1 kHz, optionally behind an ID3v2 tag.
inline std::vector<uint8_t> Mp3Frames(int frames, bool withTag)
{
    std::vector<uint8_t> b;
    if (withTag) {
        PutTag(b, "ID3");
        // Version, flags and a size of 20, which leaves out the 10-byte tag header; the tag takes
        // 30 bytes in all.
        for (uint8_t v : {4, 0, 0, 0, 0, 0, 20}) b.push_back(v);
        b.insert(b.end(), 20, 0);
    }
    for (int f = 0; f < frames; ++f) {
        for (uint8_t v : {0xFF, 0xFB, 0x90, 0x64}) b.push_back(v);
        // A frame is 144 * 128000 / 44100 = 417 bytes, rounded down, including the four header
        // bytes.
        b.insert(b.end(), 417 - 4, 0);
    }
    return b;
}

// Two Ogg pages: the Vorbis identification header and a last page at `granule` samples.
inline std::vector<uint8_t> OggVorbis(uint32_t rate, uint64_t granule)
{
    std::vector<uint8_t> b;
    auto page = [&](uint64_t gp, const std::vector<uint8_t>& body) {
        PutTag(b, "OggS");
        b.push_back(0);
        b.push_back(0);
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(gp >> (8 * i)));
        b.insert(b.end(), 12, 0); // serial, sequence, checksum
        // One segment with a single length byte, so a body must stay below 255 bytes.
        b.push_back(1);
        b.push_back(static_cast<uint8_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
    };
    std::vector<uint8_t> ident{1};
    PutTag(ident, "vorbis");
    PutU32(ident, 0);
    ident.push_back(2);
    PutU32(ident, rate);
    ident.insert(ident.end(), 15, 0);
    page(0, ident);
    // Readers take the length from this last position: 88200 at a rate of 44100 means 2 seconds.
    page(granule, std::vector<uint8_t>(30, 0));
    return b;
}

} // namespace rp::test
