#pragma once

#include "framework/EventDispatcher.h"

#include <cstdint>
#include <vector>

namespace rp {

// Messages keyed by a 16-bit code whose payload is the message's bytes (may be null).
class ByteMessageEvent : public EventDispatcher<const std::vector<uint8_t>*> {
public:
    using EventDispatcher::Dispatch;
    void Dispatch(uint16_t key) { EventDispatcher::Dispatch(key, nullptr); }
};

} // namespace rp
