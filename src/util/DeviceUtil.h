#pragma once

#include <string>

namespace rp {

// The device's identity as the platform's system service reports it (used to sign requests).
class DeviceUtil {
public:
    // Empty when no system service is installed.
    static std::string DeviceIdentifier();
    static std::string DeviceModel();
};

} // namespace rp
