/*
 * Walks the strokes in order with a cursor that marks how far the score is written: Rests fills
 * the gap up to a stroke, End decides where that stroke stops, and its result is the next cursor.
 * The entries therefore join without gaps or overlaps, from the first stroke's bar line to the end
 * of the last bar.
 */
#include "midi/StrokeLayout.h"

#include <algorithm>

namespace rp {

namespace {

class Layouter {
public:
    Layouter(const MetreMap& metre, const std::map<int64_t, int32_t>& tripletSteps)
        : mMetre(metre), mSteps(tripletSteps)
    {}

    // Zero stands for a straight beat, so callers can test the step as a condition.
    int32_t StepOf(const MetreMap::Beat& beat) const
    {
        auto it = mSteps.find(beat.Index);
        return it == mSteps.end() ? 0 : it->second;
    }

    void Rest(int64_t from, int64_t to) { Out.push_back({StrokeLayout::RestPitch, from, to}); }

    void Rests(int64_t a, int64_t b)
    {
        while (a < b) {
            const MetreMap::Beat beat = mMetre.BeatAt(a);
            const int64_t beatEnd = beat.Start + beat.Length;
            const int32_t step = StepOf(beat);
            // Part of a beat is empty: the rest stops at the beat's end, and in a triplet beat it
            // is cut into single steps.
            if (a > beat.Start || b < beatEnd) {
                const int64_t end = std::min(b, beatEnd);
                if (step) {
                    for (; a < end; a += step) Rest(a, std::min<int64_t>(a + step, end));
                } else {
                    Rest(a, end);
                    a = end;
                }
                continue;
            }
            const int64_t barEnd = beat.BarStart + beat.BarTicks;
            int64_t len = beat.Length;
            // In 4/4, a gap from 480 to 1920 gives a rest of 480, then one of 960, because InBar
            // counts from 0 and a half rest may start only at 0 or 2.
            if (a == beat.BarStart && b >= barEnd)
                len = beat.BarTicks; // an empty bar is one rest
            else if (beat.Denominator <= 4 && beat.BeatsPerBar % 2 == 0 && beat.InBar % 2 == 0 &&
                     b >= a + 2 * beat.Length)
                len = 2 * beat.Length; // two empty beats of a simple metre, from an odd beat: a half rest
            Rest(a, a + len);
            a += len;
        }
    }

    // Where the stroke at `p` is written to end, the next stroke (or the end of the last
    // stroke's beat) being at `next`.
    int64_t End(int64_t p, int64_t next) const
    {
        const MetreMap::Beat beat = mMetre.BeatAt(p);
        const int64_t beatEnd = beat.Start + beat.Length;
        const int64_t barEnd = beat.BarStart + beat.BarTicks;
        next = std::min(next, barEnd);
        if (const int32_t step = StepOf(beat)) return p + step;
        if (next <= beatEnd) return next;
        // With straight quarter beats, a stroke at 240 runs to a next stroke at 720, but stops at
        // 480 if the next is at 960, leaving the empty beat to a rest.
        const MetreMap::Beat following = mMetre.BeatAt(beatEnd);
        if (StepOf(following) || next >= following.Start + following.Length) return beatEnd;
        return next;
    }

    std::vector<StrokeLayout::Entry> Out;

private:
    const MetreMap& mMetre;
    const std::map<int64_t, int32_t>& mSteps;
};

} // namespace

std::vector<StrokeLayout::Entry> StrokeLayout::Lay(const std::vector<Stroke>& strokes, const MetreMap& metre,
                                                   const std::map<int64_t, int32_t>& tripletSteps)
{
    Layouter l(metre, tripletSteps);
    if (strokes.empty()) return {};
    int64_t cursor = metre.BeatAt(strokes.front().Tick).BarStart;
    for (size_t i = 0; i < strokes.size(); ++i) {
        const int64_t p = strokes[i].Tick;
        l.Rests(cursor, p);
        int64_t next;
        if (i + 1 < strokes.size()) {
            next = strokes[i + 1].Tick;
        } else {
            const MetreMap::Beat beat = metre.BeatAt(p);
            next = beat.Start + beat.Length;
        }
        cursor = l.End(p, next);
        l.Out.push_back({strokes[i].Pitch, p, cursor});
    }
    // The cursor may stand on a bar line already; looking one tick back keeps a full bar from
    // gaining an empty one after it.
    const MetreMap::Beat last = metre.BeatAt(cursor - 1);
    l.Rests(cursor, last.BarStart + last.BarTicks);
    return std::move(l.Out);
}

} // namespace rp
