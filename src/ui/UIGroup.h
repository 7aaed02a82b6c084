#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>

namespace rp {

// One display group: its forms are placed under Group and draw from BaseOrder upwards.
struct UIGroup {
    uint8_t Id = 0;
    uint16_t BaseOrder = 0;
    // Path of the container from the UI component's node, as the scene names it.
    std::string GroupPath;
    Ref<Node> Group;
};

} // namespace rp
