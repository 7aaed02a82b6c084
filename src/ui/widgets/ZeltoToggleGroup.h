#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <vector>

namespace rp {

class ZeltoToggle;

// Keeps at most one of its toggles on; without AllowSwitchOff the last one on stays on.
class ZeltoToggleGroup : public Component {
public:
    bool AllowSwitchOff = false;
    std::vector<Ref<ZeltoToggle>> toggles;

    // A toggle that is not registered here is a programming error (std::logic_error).
    void NotifyToggleOn(ZeltoToggle* toggle);
    void RegisterToggle(ZeltoToggle* toggle);
    void RemoveToggle(ZeltoToggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<ZeltoToggle*> ActiveToggle() const;
    void SetAllToggleOff();
};

} // namespace rp
