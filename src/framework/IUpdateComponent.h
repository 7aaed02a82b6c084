#pragma once

#include "framework/IInstanceIdentity.h"

namespace rp {

// Called once per frame by GameEntry while registered (RegisterUpdateComponent).
class IUpdateComponent : public virtual IInstanceIdentity {
public:
    virtual void OnUpdate() = 0;
};

} // namespace rp
