/*
 * Builds a list of timed beats from a tempo and plays it out against a clock. Both public builders
 * settle how many beats to count and hand that to Count, which places them backwards from the
 * moment the music starts. CountInRun then walks the list with an index that only moves forward,
 * so a clock that steps back repeats no beat.
 */
#include "game/CountIn.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {
// A lead-in a hair short of a whole beat (the offsets are floats) still counts the beat.
constexpr double kBeatSlack = 1e-3;
} // namespace

double CountIn::BeatSeconds(float bpm)
{
    return std::isfinite(bpm) && bpm > 0 ? 60.0 / double(bpm) : 0.0;
}

std::vector<CountInBeat> CountIn::Count(double firstNote, int beats, float bpm)
{
    std::vector<CountInBeat> out;
    const double beat = BeatSeconds(bpm);
    if (beat <= 0 || beats <= 0) return out;
    out.reserve(size_t(beats) + 1);
    // Four beats at 120 bpm before a first note at 2.5 s fall at 0.5, 1.0, 1.5 and 2.0; only the
    // first is accented.
    for (int k = beats; k >= 1; --k) out.push_back({firstNote - k * beat, std::to_string(k), true, k == beats});
    out.push_back({firstNote, "开始", false, false});
    return out;
}

std::vector<CountInBeat> CountIn::FromLeadIn(double leadIn, float bpm, int numerator)
{
    const double beat = BeatSeconds(bpm);
    if (beat <= 0 || !std::isfinite(leadIn) || leadIn <= 0) return {};
    // At 120 bpm a lead-in of 1.9999 s is 3.9998 beats; the slack lifts it past 4, so four beats
    // are counted instead of three.
    const int fit = static_cast<int>(std::floor(leadIn / beat + kBeatSlack));
    return Count(leadIn, std::min(fit, std::max(numerator, 1)), bpm);
}

std::vector<CountInBeat> CountIn::OneBar(double resumeAt, float bpm, int numerator)
{
    return Count(resumeAt, std::max(numerator, 1), bpm);
}

const CountInBeat* CountIn::ShowingAt(const std::vector<CountInBeat>& beats, double t, float bpm)
{
    const double beat = BeatSeconds(bpm);
    const CountInBeat* showing = nullptr;
    for (const CountInBeat& b : beats) {
        if (b.Time > t) break;
        showing = &b;
    }
    if (!showing || t >= showing->Time + beat) return nullptr;
    return showing;
}

std::vector<const CountInBeat*> CountInRun::Advance(double t)
{
    // The pointers lead into this run's own list, so they must not be kept once the run is
    // reassigned or destroyed.
    std::vector<const CountInBeat*> fell;
    while (mNext < mBeats.size() && mBeats[mNext].Time <= t) fell.push_back(&mBeats[mNext++]);
    return fell;
}

bool CountInRun::Done(double t) const
{
    return mBeats.empty() || t >= mBeats.back().Time + CountIn::BeatSeconds(mBpm);
}

} // namespace rp
