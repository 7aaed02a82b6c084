#include "network/HttpManager.h"

#include "network/HttpComponent.h"

namespace rp {

// Queued requests are dropped at shut-down (their leases give them back, dictionary and all); the
// one in flight died with the client.
HttpManager::~HttpManager() = default;

void HttpManager::SendData(const std::string& url, HttpSendDataCallBack callBack, NetLoading loading, HttpMethod method,
                           ReplyKind reply, PoolLease<FieldDictionary> dict)
{
    auto routine = PoolLease<HttpRoutine>::Take();
    routine->mOwner = mOwner;
    routine->mUrl = url;
    routine->IsShowLoading = loading == NetLoading::Shown;
    routine->mIsPost = method == HttpMethod::Post;
    routine->mIsGetData = reply == ReplyKind::Data;
    routine->mDict = std::move(dict);
    // The in-flight marker is cleared before the handler runs, so a handler that queues a request
    // never waits behind the request that called it; the routine keeps itself until it is done.
    routine->mComplete = [this, callBack = std::move(callBack)](HttpCallBackArgs& args, HttpRoutine* done) {
        if (done == mCurrRoutine.Get()) done->mFinishing = std::move(mCurrRoutine);
        if (callBack) callBack(args);
    };
    mHttpRoutineList.push_back(std::move(routine));
}

void HttpManager::OnUpdate()
{
    if (mHttpRoutineList.empty() || mCurrRoutine) return;
    mCurrRoutine = std::move(mHttpRoutineList.front());
    mHttpRoutineList.pop_front();
    mCurrRoutine->SendData();
}

} // namespace rp
