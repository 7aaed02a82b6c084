#pragma once

#include "framework/IUpdateComponent.h"
#include "framework/ZeltoBaseComponent.h"

namespace rp {

// Registered with the hub and its per-frame list; the network work it runs arrives with the
// network services.
class HttpComponent : public ZeltoBaseComponent, public IUpdateComponent {
public:
    void OnAwake() override;
    void OnUpdate() override {}
    void ShutDown() override;
};

} // namespace rp
