#pragma once
// The platform's HTTP client: requests are started from the frame loop and finish on a later
// frame, when Poll() notices that the transfer is done.

#include "engine/AsyncOp.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rp {

struct HttpRequest {
    enum class Method : uint8_t { Get, Post };
    // Web API calls follow no redirect (a 3xx is a failure): a redirect could carry a log-on
    // form, password included, to another host. Asset downloads follow a few, over http(s) only
    // and never from https down to http.
    enum class Redirects : uint8_t { None, Assets };
    static constexpr long kMaxAssetRedirects = 3;
    Method Verb = Method::Get;
    Redirects Follow = Redirects::None;
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    // Limits of this transfer; 0 takes the client's settings. Downloads of songs and pictures
    // set larger ones than the web API's replies.
    uint64_t MaxBodyBytes = 0;
    long TimeoutSeconds = 0;
    // When set, the body goes to this file instead of into memory: it is written to a temporary
    // file in the same folder as it arrives (the cap counts the bytes written) and renamed over
    // the file only once the transfer is complete. On any failure the temporary file is removed
    // and the file keeps what it had. The folder must exist.
    std::filesystem::path SaveTo;
};

// Why a transfer failed, for the text the user sees; the client's own text goes to the log.
enum class HttpFailure {
    None,
    Unreachable,    // refused, no route, name not found, connection dropped
    TimedOut,       // a connect, stall or request time-out
    TooLarge,       // the body passed the size limit
    BadCertificate, // the server's certificate could not be verified
    Status,         // an HTTP status of 300 or above
    SaveFailed,     // the body could not be written to its file
    Other,
};

struct HttpResponse {
    // True when the transfer failed or the server answered with a status of 400 or above.
    bool HasError = false;
    long Status = 0;         // 0 when no HTTP status was received
    std::string ErrorText;   // the client's own text, shown to the user as it is
    std::string Body;        // empty on error, and when the body went to SaveTo
    bool SaveFailed = false; // the body could not be written to SaveTo (disk full, no access)
    HttpFailure Failure = HttpFailure::None;
};

// Limits on every transfer. The stall time-out ends a transfer that moves no byte for that long;
// the request time-out ends one that is still not done after that long, however it trickles.
// A body longer than MaxBodyBytes once decompressed ends the transfer with an error.
struct HttpSettings {
    long ConnectTimeoutSeconds = 10;
    long StallTimeoutSeconds = 30;
    long RequestTimeoutSeconds = 60;
    uint64_t MaxBodyBytes = 4u << 20;
    // Extra CA bundle for a private server; certificates are always verified.
    std::string CaFile;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // The returned operation's progress follows the download (0 to 1 when the size is known).
    virtual AsyncOp<HttpResponse> Send(HttpRequest request) = 0;
    // Advances transfers and completes the finished ones; call once per frame.
    virtual void Poll() = 0;
    virtual size_t InFlight() const = 0;
};

} // namespace rp
