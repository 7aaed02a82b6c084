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
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace rp
