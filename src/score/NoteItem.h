#pragma once

#include "score/ConnectLine.h"
#include "score/ConnectLineType.h"
#include "score/LengthType.h"
#include "score/NoteDirection.h"

#include <cstdint>

namespace rp {

// One written piece of a score note. Shared by reference between the note list and the player.
class NoteItem {
public:
    int32_t id = 0; // index in the note list; bar-line entries count
    bool isForce = false;
    bool isRest = false;
    LengthType length = LengthType::None;
    NoteDirection direction = NoteDirection::None;
    bool isRoll = false;
    // Onset of the whole score note in seconds, relative to the score's first note.
    float time = 0.0f;
    ConnectLine connectLine = ConnectLine::None;
    ConnectLineType connectLineType = ConnectLineType::None;
    // Where the piece starts within its bar, in ticks.
    int32_t setionPos = 0;

    bool isSanLianYin() const { return IsTripletLength(length); }
};

} // namespace rp
