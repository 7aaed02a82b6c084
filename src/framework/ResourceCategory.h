#pragma once

#include <cstdint>

namespace rp {

// Built-in asset kinds; each has a folder prefix among the resource component's settings.
enum class ResourceCategory : int32_t {
    None = 0,
    UIForm = 1,
    UIItem = 2,
    UISource = 3,
    GameTemplate = 4,
    AudioEf = 5,
    AudioBg = 6,
};

} // namespace rp
