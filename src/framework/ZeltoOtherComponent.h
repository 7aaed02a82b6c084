#pragma once

#include "framework/ZeltoComponent.h"

namespace rp {

// An auxiliary behaviour (players, actors, widgets, list items); never registered with the hub.
class ZeltoOtherComponent : public ZeltoComponent {
public:
    // Called when the engine destroys the object.
    virtual void OnBeforeDestroy() {}

protected:
    void OnZeltoDestroy() override { OnBeforeDestroy(); }
};

} // namespace rp
