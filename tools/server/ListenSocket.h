#pragma once

#include <string>

namespace rp::server {

// A listening, non-blocking IPv4 TCP socket on host:port, held by this process alone (no
// SO_REUSEPORT): a second server on the port fails here instead of splitting the traffic. Worker
// processes share one such socket by inheriting it. Port 0 picks a free one and is replaced by it.
// The descriptor, or -1 with `error` saying why.
int BindPort(const std::string& host, int& port, int backlog, std::string& error);

} // namespace rp::server
