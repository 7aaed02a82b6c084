#pragma once

#include <cstdint>

namespace rp {

// The app's top-level procedures; also each one's index in the procedure machine.
enum class ProcedureState : uint8_t {
    Launch = 0,
    CheckVersion = 1,
    Preload = 2,
    ChangeScene = 3,
    LogOn = 4,
    EnterGame = 5,
    WorldMap = 6,
    GameLevel = 7,
};

} // namespace rp
