#pragma once

#include <cstdint>

namespace rp {

// Event ids of the games and of instrument input (CommonEvent). 3004 and 3103 are not ids.
struct GameEventId {
    static constexpr uint16_t GamePause = 3001;
    static constexpr uint16_t GamePursue = 3002;
    static constexpr uint16_t GameEnd = 3003;
    static constexpr uint16_t GameTips = 3005;
    static constexpr uint16_t GameBtnDrum = 3006;

    static constexpr uint16_t GameAlienLevelEnter = 3101;
    static constexpr uint16_t GameAlienLevelStart = 3102;
    static constexpr uint16_t GameAlienLevelCheckNoteHit = 3104;
    // IntParam1 = 0.
    static constexpr uint16_t GameAlienLevelShowTip = 3105;
    static constexpr uint16_t GameAlienLevelHideTip = 3106;
    static constexpr uint16_t GameAlienLevelPredatorMove = 3107;

    // IntParam1 = 1 when an instrument is attached, 0 when detached.
    static constexpr uint16_t GameMidiConnectCount = 3201;
    // IntParam1 = channel, IntParam2 = note number, IntParam3 = velocity.
    static constexpr uint16_t GameMidiEventNoteOn = 3202;
};

} // namespace rp
