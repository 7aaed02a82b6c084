#pragma once

#include <cstdint>

namespace rp::server {

// Failed log-ons, pupils' and teachers' alike, lock a name or a device for a while.
constexpr int64_t kLogonWindowSeconds = 15 * 60;
constexpr int kLogonFailuresPerNumber = 5;
constexpr int kLogonFailuresPerDevice = 20;

} // namespace rp::server
