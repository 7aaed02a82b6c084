#pragma once

namespace rp {

// Base of the managers that components own; the owner's ShutDown disposes its manager.
class ManagerBase {
public:
    virtual ~ManagerBase() = default;
};

} // namespace rp
