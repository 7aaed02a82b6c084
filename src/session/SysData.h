#pragma once

#include <cstdint>
#include <string>

#include "session/ChannelConfigEntity.h"

namespace rp {

// Server time and the channel configuration of this run, as the launch reply gave them.
class SysData {
public:
    // Used when a system code has no message.
    static constexpr const char* kUnknownCodeText = "操作失败";

    // Seconds, as announced by the server.
    int64_t ServerTime = 0;

    const ChannelConfigEntity& CurrChannelConfig() const { return mCurrChannelConfig; }
    ChannelConfigEntity& CurrChannelConfig() { return mCurrChannelConfig; }

    // ServerTime plus the whole seconds of real time since the app started; stamps every request.
    int64_t CurrServerTime() const;

    // The message of a system code from the system-code table; "操作失败" (with a logged error
    // naming the code) when the table has no such row. Never empty-handed.
    std::string GetSysCodeContent(int32_t sysCode) const;

    void Dispose() {}

private:
    ChannelConfigEntity mCurrChannelConfig;
};

}  // namespace rp
