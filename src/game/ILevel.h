#pragma once

namespace rp {

// A level of the game scene: one step a frame.
class ILevel {
public:
    virtual ~ILevel() = default;
    virtual void HandleLevelLogic() = 0;
};

} // namespace rp
