#pragma once

#include "server/HttpFront.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rp::server {

// The head of one HTTP/1.1 request read from the front of what a connection has received so far:
// the request line and header fields, checked (CR LF line ends, no controls but tabs, a bounded
// size, a well-formed path and content length) before anything acts on them.
struct RequestHead {
    enum class Outcome { NeedMore, Refused, Complete };
    Outcome Result = Outcome::NeedMore;
    int Status = 0; // the answer to a refused head
    std::string Reason;
    size_t HeadBytes = 0; // the head with its blank line; the body follows
    HttpRequest Request;  // method, path, query and headers
    bool KeepAlive = true;
    bool BodyTooLarge = false; // Content-Length over the limit: the body is not read
    size_t BodyLength = 0;
    bool ExpectsContinue = false;

    // `scanned` carries how far the bytes were checked from one call to the next, so that a head
    // arriving in pieces is checked once; it goes back to 0 when a head is complete.
    static RequestHead Parse(std::string_view in, size_t& scanned, size_t maxHeaderBytes, size_t maxBodyBytes);
};

} // namespace rp::server
