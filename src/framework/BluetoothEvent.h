#pragma once

#include "framework/ByteMessageEvent.h"

namespace rp {

// Practice-pad messages keyed by frame type; the payload is the frame (may be null).
class BluetoothEvent : public ByteMessageEvent {
public:
    using OnBluetoothActionHandler = HandlerType;
};

} // namespace rp
