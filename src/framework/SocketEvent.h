#pragma once

#include "framework/EventDispatcher.h"

#include <cstdint>
#include <vector>

namespace rp {

// Socket messages keyed by protocol code; the payload is the message body (may be null).
class SocketEvent : public EventDispatcher<const std::vector<uint8_t>*> {
public:
    using OnSocketActionHandler = HandlerType;

    using EventDispatcher::Dispatch;
    void Dispatch(uint16_t key) { EventDispatcher::Dispatch(key, nullptr); }
};

} // namespace rp
