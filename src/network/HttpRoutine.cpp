#include "network/HttpRoutine.h"

#include "engine/Log.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "session/DataComponent.h"
#include "util/DeviceUtil.h"
#include "util/EncryptUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <exception>

namespace rp {

namespace {

int64_t NowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The log keeps a short head of a reply, cut on a character boundary, with control bytes written
// as \xNN: the log line is unescaped once more on its way out, so JSON escapes would not do.
constexpr size_t kLogHeadBytes = 512;

std::string LogHead(const std::string& text)
{
    size_t cut = std::min(text.size(), kLogHeadBytes);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string head;
    head.reserve(cut + 16);
    for (size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            head += "\\x";
            head += kHex[c >> 4];
            head += kHex[c & 15];
        } else {
            head += static_cast<char>(c);
        }
    }
    if (cut < text.size()) head += "…(" + std::to_string(text.size()) + " bytes)";
    return head;
}

std::string ResultForLog(const HttpCallBackArgs& args)
{
    nlohmann::ordered_json j;
    j["HasError"] = args.HasError;
    j["Value"] = LogHead(MaskPasswordsInJson(args.Value));
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

void HttpRoutine::SendData()
{
    if (mIsBusy) return;
    mIsBusy = true;

    HttpRequest request;
    request.Url = mUrl;
    if (mIsPost) {
        request.Verb = HttpRequest::Method::Post;
        if (!mDict) mDict = PoolLease<FieldDictionary>::Take();
        const std::string identifier = DeviceUtil::DeviceIdentifier();
        // Read once so that the signature and its time stamp agree.
        const int64_t t = mOwner->ServerTime                            ? mOwner->ServerTime()
                          : (GameEntry::Data && GameEntry::Data->Sys()) ? GameEntry::Data->Sys()->CurrServerTime()
                                                                        : NowSeconds();
        mDict->Set("deviceIdentifier", identifier);
        mDict->Set("deviceModel", DeviceUtil::DeviceModel());
        mDict->Set("sign", EncryptUtil::Md5(std::to_string(t) + "," + identifier).value_or(""));
        mDict->Set("t", t);
        if (!mIsGetData && rp::Log::Takes(LogLevel::Info)) {
            GameEntry::Log(LogCategory::PROTO, "<color=#ffa200>发送消息:</color><color=#FFFB80>" + mUrl + "</color>");
            GameEntry::Log(LogCategory::PROTO, FieldsForLog(*mDict));
        }
        request.Body = EncodeFormBody(*mDict);
        mDict.Reset();
        request.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
    }

    if (IsShowLoading && mOwner->OpenNetLoading)
        mOwner->OpenNetLoading([this, request = std::move(request)]() mutable { Transmit(std::move(request)); });
    else
        Transmit(std::move(request));
}

void HttpRoutine::Reset()
{
    mOwner = nullptr;
    mUrl.clear();
    mIsPost = false;
    mDict.Reset();
    IsShowLoading = false;
    mIsGetData = false;
    mComplete = nullptr;
    // A routine given back in flight (a shut-down) must not refuse its next request.
    mIsBusy = false;
}

void HttpRoutine::Transmit(HttpRequest request)
{
    mOwner->Client().Send(std::move(request)).Then([this](const HttpResponse& response) { OnReply(response); });
}

void HttpRoutine::OnReply(const HttpResponse& response)
{
    mIsBusy = false;
    HttpCallBackArgs& args = mCallBackArgs;
    args.Data.clear();
    // The log lines dump the reply; they are only put together when the log keeps them.
    const bool logged = !mIsGetData && rp::Log::Takes(LogLevel::Info);
    if (response.HasError) {
        args.HasError = true;
        args.Failure = response.Failure;
        args.Value = response.ErrorText;
        if (logged) {
            GameEntry::Log(LogCategory::PROTO, "<color=#00eaff>接收消息:</color><color=#00ff9c>" + mUrl + "</color>");
            GameEntry::Log(LogCategory::PROTO, "<color=#c5eldc>==>>" + ResultForLog(args) + "</color>");
        }
    } else {
        args.HasError = false;
        args.Failure = HttpFailure::None;
        args.Value = response.Body;
        if (logged) {
            GameEntry::Log(LogCategory::PROTO, "<color=#00eaff>接收消息:</color><color=#00ff9c>" + mUrl + "</color>");
            GameEntry::Log(LogCategory::PROTO, ResultForLog(args));
        }
        args.Data.assign(response.Body.begin(), response.Body.end());
    }

    // Clean-up runs even when the handler fails.
    try {
        if (mComplete) mComplete(args, this);
    } catch (const std::exception& e) {
        GameEntry::LogError("HTTP handler of " + mUrl + " failed: " + e.what());
    } catch (...) {
        GameEntry::LogError("HTTP handler of " + mUrl + " failed");
    }
    if (IsShowLoading && mOwner->CloseNetLoading) mOwner->CloseNetLoading();
    // Gives the routine back on the way out; nothing of it is touched after.
    PoolLease<HttpRoutine> finished = std::move(mFinishing);
}

} // namespace rp
