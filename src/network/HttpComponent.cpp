#include "network/HttpComponent.h"

#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/HttpManager.h"
#include "network/HttpRoutine.h"
#include "network/WebProto.h"
#include "platform/http/CurlHttpClient.h"

#include <chrono>

namespace rp {

HttpComponent::HttpComponent() = default;
HttpComponent::~HttpComponent() = default;

void HttpComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    mHttpManager = std::make_unique<HttpManager>(this);
    GameEntry::RegisterUpdateComponent(this);
}

IHttpClient& HttpComponent::Client()
{
    // The settings are read once, when the client is built, and later changes to the fields do not
    // reach it. A client put in through SetClient is used as it is.
    if (!mClient) {
        HttpSettings settings;
        settings.ConnectTimeoutSeconds = ConnectTimeoutSeconds;
        settings.StallTimeoutSeconds = StallTimeoutSeconds;
        settings.RequestTimeoutSeconds = RequestTimeoutSeconds;
        settings.MaxBodyBytes = static_cast<uint64_t>(MaxReplyBytes);
        settings.CaFile = CaFile;
        mClient = std::make_unique<CurlHttpClient>(settings);
    }
    return *mClient;
}

void HttpComponent::OnUpdate()
{
    // Replies are handled after the queue's turn, so a request queued by a handler starts on the
    // next frame at the earliest.
    if (mHttpManager) mHttpManager->OnUpdate();
    if (mClient) mClient->Poll();
}

void HttpComponent::ShutDown()
{
    GameEntry::RemoveUpdateComponent(this);
    // Dropping the client drops transfers in flight without calling their handlers.
    mClient.reset();
    // The client's pending callbacks point at the routine in flight, which the queue owns, so the
    // queue goes after the client.
    mHttpManager.reset();
}

void HttpComponent::SendData(const std::string& url, HttpSendDataCallBack callBack, NetLoading loading,
                             HttpMethod method, ReplyKind reply, PoolLease<FieldDictionary> dict)
{
    if (!mHttpManager) {
        GameEntry::LogError("HttpComponent.SendData before the component woke: " + url);
        return;
    }
    mHttpManager->SendData(url, std::move(callBack), loading, method, reply, std::move(dict));
}

void HttpComponent::SendProto(const WebProto& webProto, HttpSendDataCallBack callback)
{
    webProto.SendVia(this, std::move(callback));
}

} // namespace rp
