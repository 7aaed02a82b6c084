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
    // The visuals of its pieces that exist now (the view makes them near the judgement line).
    std::vector<Ref<BaseNote>> uiElements;
    // What a visual made later must show.
    bool judged = false;
    bool success = false;
    bool revealed = false;

    // Green for a hit; white, with the markers hidden, for a miss.
    void Hit(bool hit);
    // Unplayed again, as the next pass over a loop finds it.
    void Reset();
    // Brings a visual made after the note was judged or its marker revealed up to date.
    void Apply(BaseNote& note) const;
};

} // namespace rp
