#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rp::server {

// The game channel's framing: length, compression flag, CRC-16/MODBUS (bytes swapped) and XOR scrambling.
class ChannelFrame {
public:
    static constexpr size_t kCompressAbove = 200;

    // One framed message (code and fields) ready for the stream; empty when it is too long for a frame.
    static std::string Encode(std::string_view message, std::string_view key);
    // The message of one frame body (the bytes after the length); none for a bad CRC or payload.
    static std::optional<std::string> Decode(std::string_view body, std::string_view key);
    // Cuts complete frame bodies off the front of the buffer; none while more bytes are needed.
    static std::optional<std::string> Take(std::string& buffer);

    static uint16_t Crc16(std::string_view bytes);
};

// Little-endian writer and reader of the channel's message fields.
class ChannelWriter {
public:
    ChannelWriter& U16(uint16_t v);
    ChannelWriter& I32(int32_t v);
    ChannelWriter& I64(int64_t v);
    ChannelWriter& F32(float v);
    ChannelWriter& Bool(bool v);
    ChannelWriter& Text(std::string_view v);
    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

class ChannelReader {
public:
    explicit ChannelReader(std::string_view bytes) : mBytes(bytes) {}
    std::optional<uint16_t> U16();
    std::optional<int32_t> I32();
    std::optional<int64_t> I64();
    std::optional<float> F32();
    std::optional<bool> Bool();
    std::optional<std::string> Text();

private:
    bool Read(void* out, size_t size);
    std::string_view mBytes;
    size_t mPos = 0;
};

} // namespace rp::server
