#pragma once

#include "framework/EventDispatcher.h"

#include <cstdint>
#include <vector>

namespace rp {

// Practice-pad messages keyed by frame type; the payload is the frame (may be null).
class BluetoothEvent : public EventDispatcher<const std::vector<uint8_t>*> {
public:
    using OnBluetoothActionHandler = HandlerType;

    using EventDispatcher::Dispatch;
    void Dispatch(uint16_t key) { EventDispatcher::Dispatch(key, nullptr); }
};

} // namespace rp
