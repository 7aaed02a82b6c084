/*
 * Packs channel messages into frames for a byte stream and unpacks them again, and reads and
 * writes the fields inside a message. Encode compresses long messages, scrambles the payload, then
 * computes the CRC; Decode runs those steps backwards on a body that Take has cut from the receive
 * buffer. ChannelWriter appends fields to its own string, while ChannelReader walks a view, so the
 * viewed bytes must outlive it. Fields carry no type marks, so they must be read in the order they
 * were written.
 */
#include "server/ChannelFrame.h"

#include <zlib.h>

#include <cstring>

namespace rp::server {

namespace {

void Scramble(std::string& bytes, std::string_view key)
{
    // An empty key leaves the bytes as they are and would otherwise cause a modulo by zero. XOR is
    // its own inverse, so the same call scrambles and unscrambles.
    if (key.empty()) return;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
}

// Upper limit for a decompressed message, which bounds the memory one compressed frame can claim.
constexpr size_t kMaxMessage = 64 * 1024;

} // namespace

uint16_t ChannelFrame::Crc16(std::string_view bytes)
{
    uint16_t crc = 0xFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        // Works from the lowest bit up with the reflected polynomial, so the shift goes right.
        // Empty input leaves the start value 0xFFFF.
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

std::string ChannelFrame::Encode(std::string_view message, std::string_view key)
{
    std::string payload;
    uint8_t flag = 0;
    // A message of exactly 200 bytes still goes out plain; 201 bytes are compressed.
    if (message.size() > kCompressAbove) {
        // compressBound gives the worst-case size; compress2 then replaces it with the real one,
        // to which the payload is cut.
        uLongf size = compressBound(static_cast<uLong>(message.size()));
        payload.resize(size);
        compress2(reinterpret_cast<Bytef*>(payload.data()), &size, reinterpret_cast<const Bytef*>(message.data()),
                  static_cast<uLong>(message.size()), 1);
        payload.resize(size);
        flag = 1;
    } else {
        payload.assign(message);
    }
    // Tested after compression, so a longer message still passes if it shrinks to 65532 bytes or
    // fewer.
    if (payload.size() > 0xFFFF - 3) return {}; // the 16-bit length cannot carry it
    Scramble(payload, key);
    // Taken over the scrambled bytes, which lets Decode check the frame before unscrambling it.
    uint16_t crc = Crc16(payload);
    // The swap puts the high CRC byte first on the wire: 0x1234 becomes 0x3412 and is sent as 12
    // 34.
    uint16_t field = static_cast<uint16_t>((crc << 8) | (crc >> 8));
    // The length counts flag, CRC and payload but not itself: a 10-byte payload gives 13 in a
    // frame of 15 bytes.
    uint16_t length = static_cast<uint16_t>(payload.size() + 3);
    std::string frame;
    frame += static_cast<char>(length & 0xFF);
    frame += static_cast<char>(length >> 8);
    frame += static_cast<char>(flag);
    frame += static_cast<char>(field & 0xFF);
    frame += static_cast<char>(field >> 8);
    frame += payload;
    return frame;
}

std::optional<std::string> ChannelFrame::Take(std::string& buffer)
{
    if (buffer.size() < 2) return std::nullopt;
    size_t length = static_cast<unsigned char>(buffer[0]) | static_cast<unsigned char>(buffer[1]) << 8;
    // An incomplete frame leaves the buffer untouched, so the caller can append more bytes and
    // call again. Each call removes one frame at most.
    if (buffer.size() < length + 2) return std::nullopt;
    std::string body = buffer.substr(2, length);
    buffer.erase(0, length + 2);
    return body;
}

std::optional<std::string> ChannelFrame::Decode(std::string_view body, std::string_view key)
{
    if (body.size() < 3) return std::nullopt;
    uint8_t flag = static_cast<uint8_t>(body[0]);
    uint16_t field = static_cast<unsigned char>(body[1]) | static_cast<unsigned char>(body[2]) << 8;
    std::string payload(body.substr(3));
    uint16_t crc = Crc16(payload);
    if (field != static_cast<uint16_t>((crc << 8) | (crc >> 8))) return std::nullopt;
    Scramble(payload, key);
    if (flag != 1) return payload;
    std::string message(kMaxMessage, '\0');
    // Holds the capacity going in and the real length coming out; a message that would exceed the
    // capacity makes uncompress fail.
    uLongf size = kMaxMessage;
    if (uncompress(reinterpret_cast<Bytef*>(message.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
                   static_cast<uLong>(payload.size())) != Z_OK)
        return std::nullopt;
    message.resize(size);
    return message;
}

ChannelWriter& ChannelWriter::U16(uint16_t v)
{
    mBytes += static_cast<char>(v & 0xFF);
    mBytes += static_cast<char>(v >> 8);
    return *this;
}

ChannelWriter& ChannelWriter::I32(int32_t v)
{
    for (int i = 0; i < 4; ++i) mBytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
}

ChannelWriter& ChannelWriter::I64(int64_t v)
{
    for (int i = 0; i < 8; ++i) mBytes += static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
    return *this;
}

ChannelWriter& ChannelWriter::F32(float v)
{
    uint32_t bits;
    // Copies the bit pattern, so the float travels as the four bytes of an integer.
    std::memcpy(&bits, &v, 4);
    return I32(static_cast<int32_t>(bits));
}

ChannelWriter& ChannelWriter::Bool(bool v)
{
    mBytes += static_cast<char>(v ? 1 : 0);
    return *this;
}

ChannelWriter& ChannelWriter::Text(std::string_view v)
{
    U16(static_cast<uint16_t>(v.size()));
    mBytes.append(v.substr(0, 0xFFFF));
    return *this;
}

bool ChannelReader::Read(void* out, size_t size)
{
    // On failure neither the position nor the output changes.
    if (mPos + size > mBytes.size()) return false;
    std::memcpy(out, mBytes.data() + mPos, size);
    mPos += size;
    return true;
}

std::optional<uint16_t> ChannelReader::U16()
{
    unsigned char b[2];
    if (!Read(b, 2)) return std::nullopt;
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

std::optional<int32_t> ChannelReader::I32()
{
    unsigned char b[4];
    if (!Read(b, 4)) return std::nullopt;
    // The top byte is made unsigned first, because shifting it into the sign bit of an int could
    // overflow.
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

std::optional<int64_t> ChannelReader::I64()
{
    unsigned char b[8];
    if (!Read(b, 8)) return std::nullopt;
    uint64_t v = 0;
    // Starts at the last byte, which is the most significant one.
    for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
    return static_cast<int64_t>(v);
}

std::optional<float> ChannelReader::F32()
{
    auto bits = I32();
    if (!bits) return std::nullopt;
    float v;
    uint32_t u = static_cast<uint32_t>(*bits);
    std::memcpy(&v, &u, 4);
    return v;
}

std::optional<bool> ChannelReader::Bool()
{
    unsigned char b;
    if (!Read(&b, 1)) return std::nullopt;
    return b == 1;
}

std::optional<std::string> ChannelReader::Text()
{
    auto length = U16();
    // A length of 0 gives an empty string, which differs from none.
    if (!length || mPos + *length > mBytes.size()) return std::nullopt;
    std::string text(mBytes.substr(mPos, *length));
    mPos += *length;
    return text;
}

} // namespace rp::server
