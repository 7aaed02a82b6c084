#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace rp::server::test {

// A raw TCP connection to 127.0.0.1:port, from `source` when given; -1 when it does not connect.
// A receive buffer size, when given, is set before connecting, where it takes effect; a receive
// time-out bounds a test that would otherwise hang, it is not a measurement.
inline int ConnectLoopback(int port, int receiveBufferBytes = 0, int receiveTimeoutSeconds = 0,
                           const char* source = nullptr)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (source) {
        // Another loopback address (127.0.0.2, …): a client of its own as the server counts them.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd);
            return -1;
        }
    }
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

// The bytes the peer sends until it closes or `seconds` pass without any.
inline std::string ReceiveAll(int fd, int seconds)
{
    timeval timeout{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
}

// Whether the peer has closed the connection (end of file or a reset) within `milliseconds`.
inline bool ClosedWithin(int fd, int milliseconds)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return false;
    char byte;
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

} // namespace rp::server::test
