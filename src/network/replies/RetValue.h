#pragma once

#include "network/HttpCallBackArgs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rp {

// The outer envelope of every web API reply.
struct RetValue {
    bool HasError = false;
    int32_t ErrorCode = 0;
    std::optional<std::string> Value;   // the inner JSON text

    // Throws ReplyError on text that is not an envelope.
    static RetValue GetEntity(const std::optional<std::string>& value);

    // The first step of every reply handler: a transport failure shows its text in a tip, an
    // envelope error logs its code and shows the system code's tip; otherwise onComplete gets the
    // inner text.
    static void Pass(const HttpCallBackArgs& args, const std::function<void(const std::optional<std::string>&)>& onComplete);

    // How tips are shown; the UI puts its tip form here.
    // The tips of a failed request: no answer at all, or an HTTP error status.
    static constexpr const char* kNetworkFailedTip = "网络连接失败，请检查网络后重试";
    static constexpr const char* kServerFailedTip = "服务器暂时无法响应，请稍后再试";
    static inline std::function<void(const std::string& text)> OpenTipForm;
    static inline std::function<void(int32_t sysCode)> OpenTipFormBySysCode;
};

} // namespace rp
