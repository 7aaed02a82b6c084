#pragma once

#include "platform/http/HttpClient.h"

#include <cstdint>

namespace rp {

using HttpMethod = HttpRequest::Method;

// Whether the network-loading form covers the screen while a web API request runs.
enum class NetLoading : uint8_t { Shown, Hidden };

// A reply of data (a file, a picture) stays out of the log with its request; a record's is logged.
enum class ReplyKind : uint8_t { Record, Data };

} // namespace rp
