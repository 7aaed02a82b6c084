#pragma once
// The practice pad's frame vocabulary. Kept low in the tree so session data, the device link,
// the practice screens and the pad simulator all share one definition.

#include <cstdint>

namespace rp {

// Frame type: byte 0 of every frame.
enum class BLEMessage : uint8_t {
    ErrorMessageFrame = 203,
    SettingMetronomeFrame = 207,
    ControlFrame = 208,
    BeatFrame = 209,
    MetronomeFrame = 210,
    RespondFrame = 211,
};

// Command byte of a control frame (the name is the pad protocol's own spelling).
enum class ConrolByte : uint8_t {
    CtrlClassModeStart = 1,
    CtrlClassModeStop = 2,
    CtrlMetronomeModeStart = 3,
    CtrlMetronomeModeStop = 4,
    CtrlMetronomeModeEnter = 5,
    CtrlMetronomeModeExit = 6,
};

// Beats in a bar; shown as the number followed by "/4". A record member named after the type
// needs the qualified type name: `rp::Meter Meter = rp::Meter::OneFour;`.
enum class Meter : uint8_t {
    OneFour = 1,
    TwoFour = 2,
    ThreeFour = 3,
    FourQuarter = 4,
};

// Rhythm figure played on each beat; the value is the id of its Rhythmic table row.
enum class Note : uint8_t {
    None = 0,
    Crotchet = 1,
    Quaver = 2,
    EightSixteen = 3,
    SixteenEight = 4,
    Tercet = 5,
    Semiquaver = 6,
    FrontDotted = 7,
    BehindDotted = 8,
};

enum class BeatTone : uint8_t {
    ToneLOW = 1,
    ToneHigh = 2,
};

// How a stroke met its beat (carried in the pad's beat frames).
enum class BeatSpeed : uint8_t {
    SpeedSlow = 1,
    SpeedRight = 2,
    SpeedFast = 3,
    SpeedTimeOut = 4,
};

// The device link's own key on the frame dispatcher: settings have been written to the pad.
inline constexpr uint16_t kSettingsWrittenKey = 6666;
// The device link's own key: the pad's link dropped by itself (out of range, switched off).
inline constexpr uint16_t kLinkLostKey = 6667;

} // namespace rp
