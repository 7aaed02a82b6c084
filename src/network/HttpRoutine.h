#pragma once

#include "framework/BaseAction.h"
#include "framework/PoolLease.h"
#include "network/FieldDictionary.h"
#include "network/HttpCallBackArgs.h"
#include "platform/http/HttpClient.h"

#include <string>

namespace rp {

class HttpComponent;

// One request on its way: pooled, reused for request after request.
class HttpRoutine {
public:
    // Starts the request held in the routine; ignored while it is busy.
    void SendData();
    bool IsBusy() const { return mIsBusy; }
    // Back to the state of a routine fresh from the pool; the reply record is kept for reuse.
    void Reset();

    // Filled by the manager before queueing.
    HttpComponent* mOwner = nullptr;
    std::string mUrl;
    bool mIsPost = false;
    PoolLease<FieldDictionary> mDict; // given back once the body is built
    bool IsShowLoading = false;
    bool mIsGetData = false;
    BaseAction<HttpCallBackArgs&, HttpRoutine*> mComplete;
    HttpCallBackArgs mCallBackArgs;
    // The routine's own lease from the moment its owner lets go of it in `mComplete` (the queue
    // moves on before the handler runs) until its clean-up is done.
    PoolLease<HttpRoutine> mFinishing;

private:
    void Transmit(HttpRequest request);
    void OnReply(const HttpResponse& response);

    bool mIsBusy = false;
};

} // namespace rp
