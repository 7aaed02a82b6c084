#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Clock.h"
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

    // Seconds of real time since the app started: the machine's clock, also in a headless run.
    // Its frame clock is virtual and runs far ahead of the machine's while frames spin waiting on
    // the network or the disk, and the server refuses a stamp beyond its skew from its own clock.
    std::function<double()> SecondsSinceStart = [clock = std::make_shared<RealClock>()] { return clock->Now(); };

    // The message of a system code from the system-code table; "操作失败" (with a logged error
    // naming the code) when the table has no such row. Never empty-handed.
    std::string GetSysCodeContent(int32_t sysCode) const;

    void Dispose() {}

private:
    ChannelConfigEntity mCurrChannelConfig;
};

} // namespace rp
