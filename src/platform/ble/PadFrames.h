#pragma once
// Building and reading the pad's frames. Readers never trust a frame's length: a byte past the
// end reads as 0, so a short frame yields its leading fields and zeros.

#include "platform/ble/BleEnums.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rp {

using Bytes = std::vector<uint8_t>;

struct ControlFrameData {
    uint8_t Command = 0;
};

struct SettingFrameData {
    uint8_t Meter = 0;
    uint8_t Note = 0;
    uint8_t Bpm = 0;
};

// The pad's running totals for the exercise, sent at each beat and after each graded stroke.
struct MetronomeFrameData {
    uint8_t StrokeCount = 0; // 1 marks the frame that lights a beat
    uint8_t BeatNumber = 0;  // 1-based position in the bar
    int16_t Late = 0;
    int16_t OnTime = 0;
    int16_t Early = 0;
    int16_t Missed = 0;
};

struct BeatFrameData {
    uint8_t StrokeMarker = 0;
    uint8_t BeatMarker = 0;
    uint8_t Strength = 0;
    uint8_t Speed = 0; // a BeatSpeed value
};

// App to pad.
Bytes BuildControlFrame(ConrolByte command);
// Byte 3 carries the low 8 bits of the tempo; byte 4 is 0.
Bytes BuildSettingFrame(Meter meter, Note note, int32_t bpm);
// Setting frame whose byte 4 is the low 8 bits of the sum of bytes 0-3 (the pad's own echo
// and the device screen's test frame use this form).
Bytes BuildCheckedSettingFrame(uint8_t meter, uint8_t note, uint8_t bpm);

// Pad to app.
Bytes BuildMetronomeFrame(const MetronomeFrameData& data);
Bytes BuildBeatFrame(const BeatFrameData& data);
Bytes BuildRespondFrame(uint8_t answeredType, uint8_t detail);
Bytes BuildErrorFrame(uint8_t offendingType, uint8_t code);

// Frame type, or 0 for an empty frame.
uint8_t FrameType(std::span<const uint8_t> frame);
ControlFrameData ReadControlFrame(std::span<const uint8_t> frame);
SettingFrameData ReadSettingFrame(std::span<const uint8_t> frame);
MetronomeFrameData ReadMetronomeFrame(std::span<const uint8_t> frame);
BeatFrameData ReadBeatFrame(std::span<const uint8_t> frame);

// Two lower-case hexadecimal digits a byte, no separators.
std::string FrameToHex(std::span<const uint8_t> frame);

// Codes of the pad's error-message frame (byte 2).
enum class PadErrorCode : uint8_t {
    UnknownFrame = 1,
    BadSetting = 2,
    BadCommand = 3,
};

} // namespace rp
