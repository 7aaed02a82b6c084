#pragma once
// What the pupil reads when a web call fails before the server could answer: one Chinese text per
// cause, each saying what to do. The client's own (English) text goes to the log only.

#include "platform/http/HttpClient.h"

namespace rp {

inline constexpr const char* kNetworkFailedText = "网络连接失败，请检查网络后重试";
inline constexpr const char* kNetworkTimedOutText = "网络连接超时，请检查网络后重试";
inline constexpr const char* kReplyTooLargeText = "服务器返回的数据过大，请稍后重试";
inline constexpr const char* kServerUnavailableText = "服务器暂时无法使用，请稍后重试";
inline constexpr const char* kReplyUnreadableText = "服务器的回复无法读取，请稍后重试";

inline const char* TransportFailureText(HttpFailure failure)
{
    switch (failure) {
        case HttpFailure::TimedOut:
            return kNetworkTimedOutText;
        case HttpFailure::TooLarge:
            return kReplyTooLargeText;
        case HttpFailure::Status:
            return kServerUnavailableText;
        default:
            return kNetworkFailedText;
    }
}

} // namespace rp
