#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>

namespace rp::server::test {

// A raw TCP connection to 127.0.0.1:port; -1 when it does not connect. A receive buffer size, when
// given, is set before connecting, where it takes effect; a receive time-out bounds a test that
// would otherwise hang, it is not a measurement.
inline int ConnectLoopback(int port, int receiveBufferBytes = 0, int receiveTimeoutSeconds = 0)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBufferBytes > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    if (receiveTimeoutSeconds > 0) {
        timeval timeout{receiveTimeoutSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace rp::server::test
