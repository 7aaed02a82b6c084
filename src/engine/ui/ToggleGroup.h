#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace rp {

class Toggle;

// Keeps at most one of its toggles on; without AllowSwitchOff the one that is on stays on until
// another is turned on.
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff = false;

    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Turns the others off.
    void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    std::vector<Ref<Toggle>> mToggles;
};

} // namespace rp
