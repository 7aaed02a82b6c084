/*
 * Opens, binds and listens on an IPv4 socket in one chain: the first call that fails sets the
 * error text, and all failures after the socket is open share the close at the end.
 */
#include "server/ListenSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rp::server {

int BindPort(const std::string& host, int& port, int backlog, std::string& error)
{
    // Built before the port is replaced, so messages name the port that was asked for.
    const std::string where = host + ":" + std::to_string(port);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = "cannot open a socket: " + std::string(std::strerror(errno));
        return -1;
    }
    int one = 1;
    // Only lets a restart bind beside connections of the previous run that are closing.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof addr;
    // Takes dotted addresses only; a name such as "localhost" is refused, not looked up.
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error = "\"" + host + "\" is not an IPv4 address";
    } else if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = errno == EADDRINUSE ? where + " is already in use (another server on this port?)"
                                    : "cannot bind " + where + ": " + std::strerror(errno);
    } else if (::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        error = "cannot listen on " + where + ": " + std::strerror(errno);
    } else {
        // getsockname has put the bound port into addr; on failure the caller's port stays
        // unchanged.
        port = ntohs(addr.sin_port);
        return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace rp::server
