#pragma once

#include "framework/ZeltoBaseComponent.h"

namespace rp {

// Registered with the hub; downloads and the local cache arrive with the network services.
class CacheComponent : public ZeltoBaseComponent {
public:
    void ShutDown() override {}
};

} // namespace rp
