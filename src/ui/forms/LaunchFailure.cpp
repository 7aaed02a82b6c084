/*
 * Maps a launch failure to fixed strings: a Chinese line for the pupil and an English name for the
 * console. A new cause needs a case in both switches, or it gets the fallback texts.
 */
#include "ui/forms/LaunchFailure.h"

namespace rp {

const char* LaunchFailureText(LaunchFailure cause)
{
    switch (cause) {
        case LaunchFailure::Unreachable:
            return "无法连接服务器，请检查网络后点“重试”";
        case LaunchFailure::ServerTooOld:
            return "服务器版本过旧，请更新服务器后点“重试”";
        case LaunchFailure::BadReply:
            return "服务器回复无法读取，请稍后点“重试”";
        case LaunchFailure::Refused:
            return "服务器拒绝了启动请求，请稍后点“重试”";
    }
    // Reached by a value outside the enum, such as 9 cast from an event's integer.
    return "初始化异常，请点“重试”";
}

const char* LaunchFailureName(LaunchFailure cause)
{
    switch (cause) {
        case LaunchFailure::Unreachable:
            return "the server is unreachable";
        case LaunchFailure::ServerTooOld:
            return "the server is too old for this app";
        case LaunchFailure::BadReply:
            return "the server's reply cannot be read";
        case LaunchFailure::Refused:
            return "the server refused the launch";
    }
    return "unknown";
}

} // namespace rp
