#pragma once

#include "framework/ZeltoBaseComponent.h"

namespace rp {

// Registered with the hub; the form manager arrives with the UI framework.
class UIComponent : public ZeltoBaseComponent {
public:
    void ShutDown() override {}
};

} // namespace rp
