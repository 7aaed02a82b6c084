#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

// The channel configuration the web API announces at launch.
class ChannelConfigEntity {
public:
    using Text = std::optional<std::string>;

    uint16_t ChannelId = 0;
    // The newest build number the server announces.
    uint16_t InnerVersion = 0;
    Text StoreAddress;
    int64_t ServerTime = 0;
    Text SourceVersion;
    // Base address of downloadable assets.
    Text SourceUrl;
    Text RechargeUrl;
    Text TDAppId;
    bool IsOpenTD = false;
    uint16_t PayServerNo = 0;

    const Text& RealSourceUrl() const { return SourceUrl; }
};

} // namespace rp
