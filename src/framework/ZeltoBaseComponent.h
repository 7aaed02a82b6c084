#pragma once

#include "framework/ZeltoComponent.h"

namespace rp {

// A framework service: registers with GameEntry when created and is shut down by it.
// Overrides of OnAwake call ZeltoBaseComponent::OnAwake() first.
class ZeltoBaseComponent : public ZeltoComponent {
public:
    void OnAwake() override;
    // Disposes the owned manager and leaves the frame lists.
    virtual void ShutDown() = 0;

    // Runs ShutDown unless it already ran through here; the hub and destruction use this.
    void RunShutDown();
    bool IsShutDown() const { return mShutDown; }

protected:
    void OnZeltoDestroy() override;

private:
    bool mShutDown = false;
};

} // namespace rp
