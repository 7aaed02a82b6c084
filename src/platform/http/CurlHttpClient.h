#pragma once

#include "platform/http/HttpClient.h"

#include <memory>

namespace rp {

// libcurl's multi interface, polled without blocking from the frame loop.
class CurlHttpClient final : public IHttpClient {
public:
    explicit CurlHttpClient(HttpSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    AsyncOp<HttpResponse> Send(HttpRequest request) override;
    void Poll() override;
    size_t InFlight() const override;

private:
    // Most steps of the transfers taken in one Poll while their sockets are ready.
    static constexpr int kPassesPerPoll = 8;
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace rp
