/*
 * Turns typed values into the pad's byte frames and back. Byte 0 holds the frame type, and the
 * fields after it sit at fixed offsets on which a builder and its reader must agree. Readers don't
 * check byte 0, so a caller has to pick the reader by FrameType first, and field values pass
 * through without range checks.
 */
#include "platform/ble/PadFrames.h"

namespace rp {

namespace {

uint8_t ByteAt(std::span<const uint8_t> frame, size_t offset)
{
    return offset < frame.size() ? frame[offset] : 0;
}

int16_t Int16At(std::span<const uint8_t> frame, size_t offset)
{
    // Low byte first: 0xFE 0xFF gives 0xFFFE, which is -2. If the frame ends after the low byte,
    // the high one reads as 0 and the result is 254.
    auto value = static_cast<uint16_t>(ByteAt(frame, offset) | (ByteAt(frame, offset + 1) << 8));
    return static_cast<int16_t>(value);
}

void PutInt16(Bytes& out, int16_t value)
{
    auto bits = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(bits & 0xFF));
    out.push_back(static_cast<uint8_t>(bits >> 8));
}

} // namespace

Bytes BuildControlFrame(ConrolByte command)
{
    return {static_cast<uint8_t>(BLEMessage::ControlFrame), static_cast<uint8_t>(command), 0};
}

Bytes BuildSettingFrame(Meter meter, Note note, int32_t bpm)
{
    // A tempo above 255 wraps: 300 is 0x12C and goes out as 0x2C, which is 44.
    return {static_cast<uint8_t>(BLEMessage::SettingMetronomeFrame), static_cast<uint8_t>(meter),
            static_cast<uint8_t>(note), static_cast<uint8_t>(static_cast<uint32_t>(bpm) & 0xFF), 0};
}

Bytes BuildCheckedSettingFrame(uint8_t meter, uint8_t note, uint8_t bpm)
{
    Bytes frame{static_cast<uint8_t>(BLEMessage::SettingMetronomeFrame), meter, note, bpm, 0};
    // The sum is taken as an int and then cut, so 260 is stored as 4.
    frame[4] = static_cast<uint8_t>(frame[0] + frame[1] + frame[2] + frame[3]);
    return frame;
}

Bytes BuildMetronomeFrame(const MetronomeFrameData& data)
{
    Bytes frame{static_cast<uint8_t>(BLEMessage::MetronomeFrame), data.StrokeCount, data.BeatNumber};
    PutInt16(frame, data.Late);
    PutInt16(frame, data.OnTime);
    PutInt16(frame, data.Early);
    PutInt16(frame, data.Missed);
    return frame;
}

Bytes BuildBeatFrame(const BeatFrameData& data)
{
    return {static_cast<uint8_t>(BLEMessage::BeatFrame), data.StrokeMarker, data.BeatMarker, data.Strength, data.Speed};
}

Bytes BuildRespondFrame(uint8_t answeredType, uint8_t detail)
{
    return {static_cast<uint8_t>(BLEMessage::RespondFrame), answeredType, detail};
}

Bytes BuildErrorFrame(uint8_t offendingType, uint8_t code)
{
    return {static_cast<uint8_t>(BLEMessage::ErrorMessageFrame), offendingType, code};
}

uint8_t FrameType(std::span<const uint8_t> frame)
{
    return ByteAt(frame, 0);
}

ControlFrameData ReadControlFrame(std::span<const uint8_t> frame)
{
    return {ByteAt(frame, 1)};
}

SettingFrameData ReadSettingFrame(std::span<const uint8_t> frame)
{
    // Byte 4 is not looked at, so setting frames with and without the sum read alike.
    return {ByteAt(frame, 1), ByteAt(frame, 2), ByteAt(frame, 3)};
}

MetronomeFrameData ReadMetronomeFrame(std::span<const uint8_t> frame)
{
    // Offsets 3, 5, 7 and 9 follow the PutInt16 order in BuildMetronomeFrame; change both
    // together. A full frame is 11 bytes.
    return {ByteAt(frame, 1),  ByteAt(frame, 2),  Int16At(frame, 3),
            Int16At(frame, 5), Int16At(frame, 7), Int16At(frame, 9)};
}

BeatFrameData ReadBeatFrame(std::span<const uint8_t> frame)
{
    return {ByteAt(frame, 1), ByteAt(frame, 2), ByteAt(frame, 3), ByteAt(frame, 4)};
}

std::string FrameToHex(std::span<const uint8_t> frame)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(frame.size() * 2);
    for (uint8_t b : frame) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

} // namespace rp
