/*
 * Turns messages into frames for the socket and received bytes back into messages. Going out,
 * Encode compresses a long message, scrambles it, and only then takes the CRC and fills in the
 * header. Coming in, FrameAssembler cuts the stream at the length prefixes and OpenBody undoes
 * those steps in reverse. Both ends need the same key: the CRC covers the scrambled bytes, so it
 * does not notice a wrong one.
 */
#include "network/socket/SocketFraming.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace rp {

namespace {

// Each entry is one byte value carried through its eight shifts, worked out at compile time, so
// Crc16Modbus needs one lookup per byte.
constexpr std::array<uint16_t, 256> MakeCrcTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        uint16_t crc = static_cast<uint16_t>(n);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        table[n] = crc;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();

} // namespace

uint16_t Crc16Modbus(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ b) & 0xFF]);
    return crc;
}

// XOR with the same key undoes itself, so Encode and OpenBody share this. Ten bytes under a 4-byte
// key take strides of 4, 4 and 2, and the key starts afresh at each call. An empty key changes
// nothing; without the early return the loop would not advance.
void XorScramble(std::span<uint8_t> bytes, std::span<const uint8_t> key)
{
    if (key.empty()) return;
    // Key-length strides, without a division per byte.
    for (size_t start = 0; start < bytes.size(); start += key.size()) {
        const size_t n = std::min(key.size(), bytes.size() - start);
        for (size_t i = 0; i < n; ++i) bytes[start + i] ^= key[i];
    }
}

std::optional<std::vector<uint8_t>> ParseHexKey(const std::string& hex)
{
    if (hex.empty() || hex.size() % 2) return std::nullopt;
    std::vector<uint8_t> key;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return key;
}

struct FrameEncoder::Stream {
    z_stream Z{};
    // True only while Z holds a live deflate state, so that deflateEnd does not run on one that
    // failed to start.
    bool Ready = false;
    ~Stream()
    {
        if (Ready) deflateEnd(&Z);
    }
};

FrameEncoder::FrameEncoder() : mStream(std::make_unique<Stream>()) {}
FrameEncoder::~FrameEncoder() = default;

std::optional<std::vector<uint8_t>> FrameEncoder::Encode(std::span<const uint8_t> message, std::span<const uint8_t> key,
                                                         std::string* error)
{
    constexpr size_t kHeader = 5;
    size_t payloadSize = 0;
    uint8_t compressed = 0;
    uint8_t* payload = nullptr;
    std::vector<uint8_t> frame;
    // A message of exactly 200 bytes still goes out uncompressed.
    if (message.size() > kSocketCompressLen) {
        z_stream& z = mStream->Z;
        // Level 1 with zlib's defaults, as compress2 would make it, so the bytes are the same.
        if (!mStream->Ready) {
            mStream->Ready = deflateInit(&z, 1) == Z_OK;
        } else if (deflateReset(&z) != Z_OK) {
            // A stream that cannot be reset is ended and made anew; if that fails too, Ready is
            // false and the next call starts over with deflateInit.
            deflateEnd(&z);
            mStream->Ready = deflateInit(&z, 1) == Z_OK;
        }
        if (!mStream->Ready) {
            if (error) *error = "the message could not be compressed";
            return std::nullopt;
        }
        // With deflateBound bytes of room, one deflate call with Z_FINISH can complete the stream,
        // so any result but Z_STREAM_END is a failure.
        const size_t bound = deflateBound(&z, static_cast<uLong>(message.size()));
        if (mScratch.size() < kHeader + bound) mScratch.resize(kHeader + bound);
        z.next_in = const_cast<Bytef*>(message.data());
        z.avail_in = static_cast<uInt>(message.size());
        z.next_out = mScratch.data() + kHeader;
        z.avail_out = static_cast<uInt>(bound);
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
            if (error) *error = "the message could not be compressed";
            return std::nullopt;
        }
        payloadSize = z.total_out;
        payload = mScratch.data() + kHeader;
        compressed = 1;
    } else {
        payloadSize = message.size();
    }
    if (payloadSize > kSocketMaxPayload) {
        if (error) *error = "a payload of " + std::to_string(payloadSize) + " bytes does not fit in a frame";
        return std::nullopt;
    }
    frame.resize(kHeader + payloadSize);
    if (compressed)
        std::copy(payload, payload + payloadSize, frame.begin() + kHeader);
    else
        std::copy(message.begin(), message.end(), frame.begin() + kHeader);
    const std::span<uint8_t> body(frame.data() + kHeader, payloadSize);
    XorScramble(body, key);
    // CrcField swaps the bytes: a CRC of 0x4B37 becomes 0x374B and is stored below as 4B, then 37.
    const uint16_t crc = CrcField(body);
    // The length counts the flag, the CRC field and the payload but not its own two bytes: 10
    // payload bytes give 13, stored as 0D 00. The largest payload, 65532, gives 65535, the most 16
    // bits can hold.
    const uint16_t length = static_cast<uint16_t>(payloadSize + 3);
    frame[0] = static_cast<uint8_t>(length & 0xFF);
    frame[1] = static_cast<uint8_t>(length >> 8);
    frame[2] = compressed;
    frame[3] = static_cast<uint8_t>(crc & 0xFF);
    frame[4] = static_cast<uint8_t>(crc >> 8);
    return frame;
}

std::optional<std::vector<uint8_t>> MakeFrame(std::span<const uint8_t> message, std::span<const uint8_t> key,
                                              std::string* error)
{
    thread_local FrameEncoder encoder;
    return encoder.Encode(message, key, error);
}

std::optional<std::vector<uint8_t>> OpenBody(std::span<const uint8_t> body, std::span<const uint8_t> key,
                                             std::string* error)
{
    auto fail = [&](const char* why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Three bytes are enough: the CRC of an empty payload is 0xFFFF, so the body 00 FF FF opens as
    // an empty message.
    if (body.size() < 3) return fail("a frame body shorter than 3 bytes");
    const uint8_t flag = body[0];
    const uint16_t field = static_cast<uint16_t>(body[1] | (body[2] << 8));
    std::vector<uint8_t> payload(body.begin() + 3, body.end());
    if (CrcField(payload) != field) return fail("a frame whose CRC does not match");
    XorScramble(payload, key);
    if (flag != 1) return payload;

    z_stream z{};
    if (inflateInit(&z) != Z_OK) return fail("zlib could not start");
    std::vector<uint8_t> out;
    uint8_t chunk[4096];
    z.next_in = payload.data();
    z.avail_in = static_cast<uInt>(payload.size());
    int rc = Z_OK;
    // Each pass yields up to 4096 bytes. A stream that was cut off runs out of input without
    // reaching Z_STREAM_END, and the check after the loop refuses it.
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        // A runaway stream is not a message we could ever have sent.
        if (out.size() > 16 * kSocketMaxPayload) rc = Z_DATA_ERROR;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return fail("a frame whose payload does not decompress");
    return out;
}

void FrameAssembler::Append(std::span<const uint8_t> bytes)
{
    if (mStart > 0 && mStart == mBytes.size()) {
        mBytes.clear();
        mStart = 0;
    }
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<uint8_t>> FrameAssembler::Next()
{
    // An incomplete frame stays in the buffer for a later Append: a length of 13 needs 15 pending
    // bytes. One Append can complete several frames, so callers repeat Next until it returns none.
    if (Pending() < 2) return std::nullopt;
    const size_t length = mBytes[mStart] | (mBytes[mStart + 1] << 8);
    if (Pending() < length + 2) return std::nullopt;
    std::vector<uint8_t> body(mBytes.begin() + static_cast<std::ptrdiff_t>(mStart + 2),
                              mBytes.begin() + static_cast<std::ptrdiff_t>(mStart + 2 + length));
    // Consumed bytes are only skipped here, since erasing at each frame would move the rest every
    // time.
    mStart += length + 2;
    // Keep the buffer from growing without bound on a long-lived connection.
    if (mStart > 4096) {
        mBytes.erase(mBytes.begin(), mBytes.begin() + static_cast<std::ptrdiff_t>(mStart));
        mStart = 0;
    }
    return body;
}

} // namespace rp
