#pragma once

#include "engine/Ref.h"
#include "score/NoteData.h"

#include <vector>

namespace rp {

class BaseNote;

// What one stroke answers: a note, with every visual of its pieces (all pieces of a tied note).
class HitBlock {
public:
    // The note's first piece: its time and length are what is judged.
    NoteItemPtr baseData;
    std::vector<Ref<BaseNote>> uiElements;

    // Green for a hit; white, with the markers hidden, for a miss.
    void Hit(bool success);
};

} // namespace rp
