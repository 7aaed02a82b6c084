#pragma once

#include "platform/http/HttpClient.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rp {

// What a request's handler receives. Owned by its routine and overwritten by the routine's next
// request, so a handler takes what it needs before it returns.
struct HttpCallBackArgs {
    bool HasError = false;
    std::string Value;         // the reply text, or the client's error text
    std::vector<uint8_t> Data; // the reply bytes; empty on error
    HttpFailure Failure = HttpFailure::None;
};

using HttpSendDataCallBack = std::function<void(HttpCallBackArgs&)>;

} // namespace rp
