#pragma once
// The pad's frame types as the event ids the practice screens send and listen under.

#include "platform/ble/BleEnums.h"

#include <cstdint>

namespace rp {

inline constexpr uint16_t kMetronomeFrame = static_cast<uint16_t>(BLEMessage::MetronomeFrame);
inline constexpr uint16_t kSettingFrame = static_cast<uint16_t>(BLEMessage::SettingMetronomeFrame);
inline constexpr uint16_t kControlFrame = static_cast<uint16_t>(BLEMessage::ControlFrame);

} // namespace rp
