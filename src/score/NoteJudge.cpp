/*
 * Decides hits, roll progress and misses purely from the values passed in. The only state is the
 * roll counter, which the caller owns and must restart for each roll, as nothing here sets it back
 * to zero.
 */
#include "score/NoteJudge.h"

#include "score/IHitJudge.h"

#include <algorithm>

namespace rp {

NoteJudge::Outcome NoteJudge::Stroke(const NoteItem& note, float now, float tick2second, int32_t& rollClickCount,
                                     const IHitJudge& judge)
{
    if (note.isRoll) {
        const int32_t length = static_cast<int32_t>(note.length);
        const float end = note.time + tick2second * length;
        // The window opens early by the normal time but closes exactly at the roll's end. A stroke
        // outside it adds nothing, yet still returns RollCounted unless the count is already
        // complete.
        if (now >= note.time - judge.NormalTime() && now <= end) rollClickCount += 1;
        if (rollClickCount >= RollStrokes(length)) return {Outcome::Kind::Hit, HitLevel::Perfect};
        return {Outcome::Kind::RollCounted, HitLevel::Null};
    }
    // Positive differences are late strokes, negative ones early.
    const HitLevel level = judge.Judge(now - note.time);
    if (level == HitLevel::Null) return {};
    return {Outcome::Kind::Hit, level};
}

int32_t NoteJudge::RollStrokes(int32_t length)
{
    // Integer division rounds down: 320 ticks need 5 strokes, 80 need 1, and anything under 60 is
    // raised from 0 to 1.
    return std::max(length / 60, 1);
}

bool NoteJudge::PassesRoll(const NoteItem& roll, const NoteItem& next, float now, float tick2second,
                           const IHitJudge& judge)
{
    if (!roll.isRoll) return false;
    if (now > roll.time + tick2second * static_cast<int32_t>(roll.length)) return true;
    return judge.Judge(now - next.time) == HitLevel::Perfect;
}

bool NoteJudge::Missed(const NoteItem& note, float now, float tick2second, const IHitJudge& judge)
{
    const float deadline =
        note.isRoll ? note.time + tick2second * static_cast<int32_t>(note.length) : note.time + judge.NormalTime();
    // Strict, so a note is not yet missed at the very deadline; for a roll this agrees with
    // Stroke, which still counts a stroke at its end.
    return deadline < now;
}

} // namespace rp
