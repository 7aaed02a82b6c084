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
    // strokes inside their window (rollClickCount) and are hit, perfect, on their RollStrokes-th.
    static Outcome Stroke(const NoteItem& note, float now, float tick2second, int32_t& rollClickCount,
                          const IHitJudge& judge);
    // Strokes that complete a roll of `length` ticks: one per thirty-second (60 ticks), so 4 for
    // an eighth, 8 for a quarter, 16 for a half and 32 for a whole; at least one.
    static int32_t RollStrokes(int32_t length);
    // A stroke at `now` leaves the unfinished roll in front for the note after it when it lies
    // inside that note's perfect window or after the roll's end: the roll is then missed.
    static bool PassesRoll(const NoteItem& roll, const NoteItem& next, float now, float tick2second,
                           const IHitJudge& judge);
    // The note has passed unplayed: its deadline (time + the normal window, or a roll's end) is
    // earlier than `now`.
    static bool Missed(const NoteItem& note, float now, float tick2second, const IHitJudge& judge);
};

} // namespace rp
