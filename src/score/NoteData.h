#pragma once

#include "score/NoteItem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rp {

using NoteItemPtr = std::shared_ptr<NoteItem>;

// A converted score: written pieces in score order, a null entry standing for a bar line.
class NoteData {
public:
    std::vector<NoteItemPtr> noteList;
    float bpm = 0.0f;    // beats of the time signature's denominator per minute
    float offset = 0.0f; // seconds of audio before the first note
    int32_t numerator = 0;
    int32_t denominator = 0;
};

} // namespace rp
