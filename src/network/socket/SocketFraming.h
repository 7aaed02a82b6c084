#pragma once
// The game channel's frames: [u16 body length][u8 compressed][u16 CRC field][payload], little-endian.
// The payload is the message (code + fields), zlib level 1 when longer than the compress length,
// then XOR-scrambled with a repeating key.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rp {

constexpr size_t kSocketCompressLen = 200;
constexpr size_t kSocketMaxPayload = 65532;

// CRC-16/MODBUS: reflected 0xA001, initial 0xFFFF, no final XOR.
uint16_t Crc16Modbus(std::span<const uint8_t> bytes);
// The CRC with its bytes swapped, as the frame stores it.
inline uint16_t CrcField(std::span<const uint8_t> bytes)
{
    const uint16_t crc = Crc16Modbus(bytes);
    return static_cast<uint16_t>((crc << 8) | (crc >> 8));
}

void XorScramble(std::span<uint8_t> bytes, std::span<const uint8_t> key);

// The key from its hexadecimal setting; none unless it is non-empty, even-length hex.
std::optional<std::vector<uint8_t>> ParseHexKey(const std::string& hex);

// Makes the frames of one connection: one compressor, reset for each frame instead of made anew,
// and one scratch buffer the payload is compressed into right after the header.
class FrameEncoder {
public:
    FrameEncoder();
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    // The whole frame for a message; none (with the reason) when the payload would not fit.
    std::optional<std::vector<uint8_t>> Encode(std::span<const uint8_t> message, std::span<const uint8_t> key,
                                               std::string* error = nullptr);

private:
    struct Stream;
    std::unique_ptr<Stream> mStream;
    std::vector<uint8_t> mScratch;
};

// The same through an encoder of the calling thread's.
std::optional<std::vector<uint8_t>> MakeFrame(std::span<const uint8_t> message, std::span<const uint8_t> key,
                                              std::string* error = nullptr);

// The message (code + fields) of a frame body (the bytes after the length); none when the body is
// shorter than 3, its CRC does not match or its payload does not decompress.
std::optional<std::vector<uint8_t>> OpenBody(std::span<const uint8_t> body, std::span<const uint8_t> key,
                                             std::string* error = nullptr);

// Cuts a byte stream into frame bodies, however the reads split it.
class FrameAssembler {
public:
    void Append(std::span<const uint8_t> bytes);
    std::optional<std::vector<uint8_t>> Next();
    size_t Pending() const { return mBytes.size() - mStart; }

private:
    std::vector<uint8_t> mBytes;
    size_t mStart = 0;
};

} // namespace rp
