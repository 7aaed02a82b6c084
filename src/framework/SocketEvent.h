#pragma once

#include "framework/ByteMessageEvent.h"

namespace rp {

// Socket messages keyed by protocol code; the payload is the message body (may be null).
class SocketEvent : public ByteMessageEvent {
public:
    using OnSocketActionHandler = HandlerType;
};

} // namespace rp
