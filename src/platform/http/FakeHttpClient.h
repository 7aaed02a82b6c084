#pragma once

#include "platform/http/HttpClient.h"

#include <deque>
#include <functional>

namespace rp {

// Scripted replies for unit tests: every request is recorded, and the reply the script gives is
// delivered on the Poll after the one that followed the request, as a real transfer takes a frame.
class FakeHttpClient final : public IHttpClient {
public:
    using Script = std::function<HttpResponse(const HttpRequest&)>;
    explicit FakeHttpClient(Script script) : mScript(std::move(script)) {}

    AsyncOp<HttpResponse> Send(HttpRequest request) override
    {
        Sent.push_back(request);
        AsyncOp<HttpResponse> op;
        mPending.push_back({std::move(request), op, false});
        return op;
    }

    void Poll() override
    {
        std::deque<Pending> due;
        for (auto it = mPending.begin(); it != mPending.end();) {
            if (it->Seen) {
                due.push_back(std::move(*it));
                it = mPending.erase(it);
            } else {
                it->Seen = true;
                ++it;
            }
        }
        for (auto& p : due) p.Op.Complete(mScript(p.Request));
    }

    size_t InFlight() const override { return mPending.size(); }

    std::vector<HttpRequest> Sent;

private:
    Script mScript;
    struct Pending {
        HttpRequest Request;
        AsyncOp<HttpResponse> Op;
        bool Seen;
    };
    std::deque<Pending> mPending;
};

} // namespace rp
