#pragma once

#include "framework/IUpdateComponent.h"
#include "framework/PoolLease.h"
#include "framework/ZeltoBaseComponent.h"
#include "network/FieldDictionary.h"
#include "network/HttpCallBackArgs.h"
#include "network/HttpSendMode.h"
#include "platform/http/HttpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rp {

class HttpManager;
class HttpRoutine;
class WebProto;

// The web API queue of the hub. Requests go out one at a time through the platform's HTTP client.
class HttpComponent : public ZeltoBaseComponent, public IUpdateComponent {
public:
    HttpComponent();
    ~HttpComponent() override;

    // Settings of the scene.
    std::string WebAccountUrl;
    std::string TestWebAccountUrl;
    bool IsTest = false;
    int ConnectTimeoutSeconds = 10;
    int StallTimeoutSeconds = 30;
    int RequestTimeoutSeconds = 60;
    int MaxReplyBytes = 4 << 20; // decompressed; downloads have the cache component's cap
    std::string CaFile;
    // The tutorial video: an absolute URL of an MP4 file.
    std::string TutorialVideoUrl;

    const std::string& RealWebAccount() const { return IsTest ? TestWebAccountUrl : WebAccountUrl; }

    void SendData(const std::string& url, HttpSendDataCallBack callBack, NetLoading loading, HttpMethod method,
                  ReplyKind reply, PoolLease<FieldDictionary> dict);
    // The blocking form most requests use: the network-loading form shows.
    void SendData(const std::string& url, HttpSendDataCallBack callBack, HttpMethod method, ReplyKind reply,
                  PoolLease<FieldDictionary> dict)
    {
        SendData(url, std::move(callBack), NetLoading::Shown, method, reply, std::move(dict));
    }
    void SendDataNoneBlocking(const std::string& url, HttpSendDataCallBack callBack, HttpMethod method, ReplyKind reply,
                              PoolLease<FieldDictionary> dict)
    {
        SendData(url, std::move(callBack), NetLoading::Hidden, method, reply, std::move(dict));
    }
    void SendProto(const WebProto& webProto, HttpSendDataCallBack callback);

    void OnAwake() override;
    void OnUpdate() override;
    void ShutDown() override;

    // A cleared dictionary from the pool; the pipeline gives it back once the body is built.
    static PoolLease<FieldDictionary> TakeDictionary() { return PoolLease<FieldDictionary>::Take(); }

    // The transport; the real client unless a test or tool put another one in before the first frame.
    void SetClient(std::unique_ptr<IHttpClient> client) { mClient = std::move(client); }
    IHttpClient& Client();
    // A file download straight through the transport, beside the web API's queue.
    AsyncOp<HttpResponse> Download(HttpRequest request) { return Client().Send(std::move(request)); }

    // The network-loading form: open calls its argument once the form has opened.
    std::function<void(std::function<void()> onOpened)> OpenNetLoading;
    std::function<void()> CloseNetLoading;
    // The server clock in whole seconds as the app knows it (the signature's time stamp).
    std::function<int64_t()> ServerTime;

    HttpManager* Manager() { return mHttpManager.get(); }

private:
    std::unique_ptr<HttpManager> mHttpManager;
    std::unique_ptr<IHttpClient> mClient;
};

} // namespace rp
