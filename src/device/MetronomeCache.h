#pragma once

#include "platform/ble/BleEnums.h"

#include <cstdint>

namespace rp {

// Stores the metronome settings just written to the pad in the session cache (when the app has
// one), so the metronome screens start from what the pad plays.
void StoreMetronomeSettings(Meter meter, Note note, int32_t bpm);

} // namespace rp
