/*
 * Works out format, sample rate, channels and length from a sound file's bytes without decoding
 * audio. ReadSoundFileInfo picks a reader by the leading bytes. The WAV reader divides the data
 * size by the byte rate, the MP3 reader walks the frames and adds up their durations, and the Ogg
 * reader takes the sample position of the last page. All of them work on the caller's buffer and
 * keep nothing.
 */
#include "platform/audio/SoundFileInfo.h"

#include <algorithm>
#include <cstring>

namespace rp {

namespace {

uint32_t U32le(const uint8_t* p)
{
    // The top byte is widened first, since shifting 0x80 or more by 24 would overflow an int.
    // Bytes 44 AC 00 00 give 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16le(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
// False when the tag would run past the end, so callers can probe any offset without checking the
// size.
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag)
{
    size_t n = std::strlen(tag);
    return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

std::optional<SoundFileInfo> ReadWav(std::span<const uint8_t> b)
{
    uint32_t byteRate = 0;
    SoundFileInfo info;
    info.Format = "wav";
    // Chunks begin after "RIFF", the file size and "WAVE".
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = U32le(b.data() + at + 4);
        const uint8_t* body = b.data() + at + 8;
        size_t avail = b.size() - (at + 8);
        if (Tag(b, at, "fmt ") && size >= 16 && avail >= 16) {
            info.Channels = U16le(body + 2);
            info.SampleRate = int(U32le(body + 4));
            byteRate = U32le(body + 8);
        } else if (Tag(b, at, "data")) {
            // The length needs the byte rate, so a data chunk ahead of any usable "fmt " chunk
            // yields nothing.
            if (byteRate == 0) return std::nullopt;
            size_t data = std::min<size_t>(size, avail); // a cut file plays what it has
            info.Length = double(data) / byteRate;
            return info;
        }
        // Chunks are padded to an even size: one of 5 bytes advances 8 + 5 + 1 = 14.
        at += 8 + size_t(size) + (size & 1);
    }
    return std::nullopt;
}

std::optional<SoundFileInfo> ReadMp3(std::span<const uint8_t> b)
{
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    size_t at = 0;
    if (Tag(b, 0, "ID3") && b.size() >= 10) {
        // The tag size holds 7 bits per byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257. The 10-byte
        // header, and a footer when flagged, come on top.
        size_t size = (size_t(b[6] & 0x7F) << 21) | (size_t(b[7] & 0x7F) << 14) | (size_t(b[8] & 0x7F) << 7) |
                      size_t(b[9] & 0x7F);
        at = 10 + size + ((b[5] & 0x10) ? 10 : 0);
    }
    SoundFileInfo info;
    info.Format = "mp3";
    double seconds = 0;
    int frames = 0;
    while (at + 4 <= b.size()) {
        const uint8_t* h = b.data() + at;
        // A frame starts with eleven set bits; anything else is stepped over byte by byte, so junk
        // between frames does no harm.
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
            ++at;
            continue;
        }
        int version = (h[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
        int layer = (h[1] >> 1) & 3;   // 1: III, 2: II, 3: I
        int bitrateIndex = h[2] >> 4;
        int rateIndex = (h[2] >> 2) & 3;
        int padding = (h[2] >> 1) & 1;
        // Reserved values, or a bitrate index from which no frame length follows: taken as a
        // chance match, and the search goes on.
        if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
            ++at;
            continue;
        }
        int rate = kRates[version == 3 ? 0 : version == 2 ? 1 : 2][rateIndex];
        int kbps = kBitrates[version == 3 ? 0 : 1][3 - layer][bitrateIndex];
        int samples;
        size_t length;
        if (layer == 3) {
            samples = 384;
            length = size_t((12 * kbps * 1000 / rate + padding) * 4);
        } else if (layer == 2 || version == 3) {
            samples = 1152;
            // MPEG 1 layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 = 417 bytes, 418
            // with padding, lasting 1152 / 44100 s, about 26 ms.
            length = size_t(144 * kbps * 1000 / rate + padding);
        } else {
            samples = 576;
            length = size_t(72 * kbps * 1000 / rate + padding);
        }
        if (length < 4) break;
        bool silentInfoFrame = false;
        if (frames == 0) {
            info.SampleRate = rate;
            info.Channels = ((h[3] >> 6) == 3) ? 1 : 2;
            // An encoder's "Xing"/"Info" frame carries no sound.
            size_t end = std::min(b.size(), at + std::min<size_t>(length, 64));
            for (size_t i = at + 4; i + 4 <= end && !silentInfoFrame; ++i)
                silentInfoFrame = Tag(b, i, "Xing") || Tag(b, i, "Info");
        }
        // Summed frame by frame, so a variable bitrate needs no special case. A last frame that is
        // cut short counts in full once its header is there.
        if (!silentInfoFrame) seconds += double(samples) / rate;
        ++frames;
        at += length;
    }
    if (frames == 0) return std::nullopt;
    info.Length = seconds;
    return info;
}

std::optional<SoundFileInfo> ReadOgg(std::span<const uint8_t> b)
{
    // The identification header sits in the first page: 0x01 "vorbis", version, channels, rate.
    if (b.size() < 58 || b[26] < 1) return std::nullopt;
    // The page header is 27 bytes, followed by a table with one byte per segment; byte 26 holds
    // their number.
    size_t body = 27 + b[26];
    if (b.size() < body + 16 || b[body] != 1 || !Tag(b, body + 1, "vorbis")) return std::nullopt;
    SoundFileInfo info;
    info.Format = "ogg";
    info.Channels = b[body + 11];
    info.SampleRate = int(U32le(b.data() + body + 12));
    if (info.SampleRate <= 0) return std::nullopt;
    // Searches backwards for the last page. Starting 14 bytes from the end keeps its 8-byte
    // position inside the buffer; stopping before 0 leaves out the first page, which holds only
    // the header.
    for (size_t at = b.size() - 14; at > 0; --at) {
        if (Tag(b, at, "OggS")) {
            uint64_t granule = 0;
            for (int i = 7; i >= 0; --i) granule = (granule << 8) | b[at + 6 + size_t(i)];
            // For Vorbis the position counts samples per channel: 441000 at 44100 Hz is 10 s.
            info.Length = double(granule) / info.SampleRate;
            return info;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<SoundFileInfo> ReadSoundFileInfo(std::span<const uint8_t> bytes)
{
    if (Tag(bytes, 0, "RIFF") && Tag(bytes, 8, "WAVE")) return ReadWav(bytes);
    if (Tag(bytes, 0, "OggS")) return ReadOgg(bytes);
    // An MP3 without an ID3 tag is recognised only when a frame starts at the very first byte.
    if (Tag(bytes, 0, "ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
        return ReadMp3(bytes);
    return std::nullopt;
}

} // namespace rp
