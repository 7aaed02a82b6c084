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
    std::optional<std::string> Value; // the inner JSON text

    // Throws ReplyError on text that is not an envelope.
    static RetValue GetEntity(const std::optional<std::string>& value);

    // The first step of every reply handler: a transport failure logs the client's text and shows
    // the pupil's text for its cause in a tip, an envelope error logs its code and shows the system
    // code's tip; otherwise onComplete gets the inner text.
    static void Pass(const HttpCallBackArgs& args,
                     const std::function<void(const std::optional<std::string>&)>& onComplete);

    // How tips are shown; the UI puts its tip form here.
    static inline std::function<void(const std::string& text)> OpenTipForm;
    static inline std::function<void(int32_t sysCode)> OpenTipFormBySysCode;
};

} // namespace rp
