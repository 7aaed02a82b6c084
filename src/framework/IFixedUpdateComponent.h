#pragma once

#include "framework/IInstanceIdentity.h"

namespace rp {

// Called once per fixed-rate step by GameEntry while registered (RegisterFixedUpdateComponent).
class IFixedUpdateComponent : public virtual IInstanceIdentity {
public:
    virtual void OnUpdate() = 0;
};

} // namespace rp
