#pragma once

#include <cstdint>

namespace rp {

// The engine identifier shared by ZeltoComponent and the two update interfaces. Inherited
// virtually, so a component that is also an update object has one InstanceId.
class IInstanceIdentity {
public:
    virtual ~IInstanceIdentity() = default;
    virtual int32_t InstanceId() const = 0;
};

} // namespace rp
