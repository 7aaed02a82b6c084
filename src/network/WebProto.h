#pragma once

#include "network/HttpCallBackArgs.h"

namespace rp {

class HttpComponent;

// A web API call: a value record that puts itself on an HTTP queue.
class WebProto {
public:
    virtual ~WebProto() = default;
    // On `http`'s queue; nothing is sent (logged) when it is null.
    virtual void SendVia(HttpComponent* http, HttpSendDataCallBack callback) const = 0;
    // On the hub's queue.
    void Send(HttpSendDataCallBack callback) const;
    // The call's path under the web API, for the log.
    virtual const char* ApiName() const = 0;
};

} // namespace rp
