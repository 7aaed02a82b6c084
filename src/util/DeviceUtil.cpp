/*
 * Forwards each query to the platform's system service, looked up again on every call, with an
 * empty string as fallback.
 */
#include "util/DeviceUtil.h"

#include "platform/Platform.h"

namespace rp {

std::string DeviceUtil::DeviceIdentifier()
{
    const auto& system = Platform::Get().System;
    return system ? system->DeviceIdentifier() : std::string();
}

std::string DeviceUtil::DeviceModel()
{
    const auto& system = Platform::Get().System;
    return system ? system->DeviceModel() : std::string();
}

} // namespace rp
