#pragma once

#include <string>

namespace rp::server {

// An IPv4 TCP socket bound to host:port with SO_REUSEPORT, so that worker processes share the port;
// listening with `backlog` unless it is 0. Port 0 picks a free one and is replaced by it.
// The descriptor, or -1 when the address cannot be bound.
int BindSharedPort(const std::string& host, int& port, int backlog, bool nonBlocking = false);

} // namespace rp::server
