#pragma once

#include "network/HttpCallBackArgs.h"

namespace rp {

// A web API call: a value record that puts itself on the HTTP queue.
class WebProto {
public:
    virtual ~WebProto() = default;
    virtual void Send(HttpSendDataCallBack callback) const = 0;
};

} // namespace rp
