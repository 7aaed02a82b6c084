#pragma once

#include "score/HitLevel.h"
#include "score/NoteItem.h"

#include <cstdint>

namespace rp {

class IHitJudge;

// How one stroke or the passing of time settles the next note, with the level's windows.
struct NoteJudge {
    struct Outcome {
        enum class Kind { Ignored, RollCounted, Hit } What = Kind::Ignored;
        HitLevel Level = HitLevel::Null;
    };

    // A stroke at `now` (song time minus the start offset) against the next note. Rolls count
    // strokes inside their window (rollClickCount) and are hit, perfect, on the 4th stroke of an
    // eighth or the 8th of a quarter.
    static Outcome Stroke(const NoteItem& note, float now, float tick2second, int32_t& rollClickCount,
                          const IHitJudge& judge);
    // The note has passed unplayed: its deadline (time + the normal window, or a roll's end) is
    // earlier than `now`.
    static bool Missed(const NoteItem& note, float now, float tick2second, const IHitJudge& judge);
};

} // namespace rp
