#include "network/HttpManager.h"

#include "network/HttpComponent.h"

namespace rp {

HttpManager::~HttpManager()
{
    // Queued requests are dropped at shut-down; the one in flight died with the client.
    for (HttpRoutine* routine : mHttpRoutineList) {
        mOwner->GiveBack(routine->mDict);
        mOwner->GiveBack(routine);
    }
    if (mCurrRoutine)
        mOwner->GiveBack(mCurrRoutine);
}

void HttpManager::SendData(const std::string& url, HttpSendDataCallBack callBack, bool isShowLoading, bool isPost,
                           bool isGetData, FieldDictionary* dict)
{
    HttpRoutine* routine = mOwner->TakeRoutine();
    routine->mOwner = mOwner;
    routine->mUrl = url;
    routine->IsShowLoading = isShowLoading;
    routine->mIsPost = isPost;
    routine->mIsGetData = isGetData;
    routine->mDict = dict;
    // The in-flight marker is cleared before the handler runs, so a handler that queues a request
    // never waits behind the request that called it.
    routine->mComplete = [this, callBack = std::move(callBack)](HttpCallBackArgs& args, HttpRoutine*) {
        mCurrRoutine = nullptr;
        if (callBack)
            callBack(args);
    };
    mHttpRoutineList.push_back(routine);
}

void HttpManager::OnUpdate()
{
    if (mHttpRoutineList.empty() || mCurrRoutine)
        return;
    mCurrRoutine = mHttpRoutineList.front();
    mHttpRoutineList.pop_front();
    mCurrRoutine->SendData();
}

} // namespace rp
