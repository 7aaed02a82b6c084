#pragma once

#include "framework/ManagerBase.h"
#include "network/HttpCallBackArgs.h"
#include "network/HttpRoutine.h"
#include "network/HttpSendMode.h"

#include "framework/PoolLease.h"

#include <deque>

namespace rp {

// The request queue: first in, first out; one request in flight, at most one started a frame.
class HttpManager : public ManagerBase {
public:
    explicit HttpManager(HttpComponent* owner) : mOwner(owner) {}
    ~HttpManager() override;

    void SendData(const std::string& url, HttpSendDataCallBack callBack, NetLoading loading, HttpMethod method,
                  ReplyKind reply, PoolLease<FieldDictionary> dict);
    void OnUpdate();

    size_t QueuedCount() const { return mHttpRoutineList.size(); }
    const HttpRoutine* CurrentRoutine() const { return mCurrRoutine.Get(); }

private:
    HttpComponent* mOwner;
    // Queued and in-flight routines are held here, so whatever is left at shut-down goes back.
    std::deque<PoolLease<HttpRoutine>> mHttpRoutineList;
    PoolLease<HttpRoutine> mCurrRoutine;
};

} // namespace rp
