#pragma once

#include "framework/BaseAction.h"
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

    // Filled by the manager before queueing.
    HttpComponent* mOwner = nullptr;
    std::string mUrl;
    bool mIsPost = false;
    FieldDictionary* mDict = nullptr;   // pooled; given back once the body is built
    bool IsShowLoading = false;
    bool mIsGetData = false;
    BaseAction<HttpCallBackArgs&, HttpRoutine*> mComplete;
    HttpCallBackArgs mCallBackArgs;

private:
    void Transmit(HttpRequest request);
    void OnReply(const HttpResponse& response);

    bool mIsBusy = false;
};

} // namespace rp
