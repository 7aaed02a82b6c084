#pragma once

#include <string>
#include <vector>

namespace rp {

// The beats counted before the music: when each falls and what it shows. Pure arithmetic on the
// tempo (beats of the denominator per minute) and the meter; the caller plays the clicks.
struct CountInBeat {
    double Time = 0;   // seconds, on the clock the beats were made for
    std::string Label; // "3", "2", "1", … or "开始"
    bool Click = true; // a click sounds on this beat ("开始" has none: the music starts there)
    bool Accent = false;
};

class CountIn {
public:
    // The song's lead-in: the beats before its first note (at song time `leadIn`), at most one bar
    // of them, counted down to "开始" on the first note. None when less than one beat fits.
    static std::vector<CountInBeat> FromLeadIn(double leadIn, float bpm, int numerator);
    // One bar before the music resumes at time `resumeAt`: numerator beats counted down, the last
    // at one beat before `resumeAt`, then "开始" at `resumeAt`.
    static std::vector<CountInBeat> OneBar(double resumeAt, float bpm, int numerator);
    // Seconds of one beat; 0 for a tempo that is not positive.
    static double BeatSeconds(float bpm);

    // The beat showing at time `t`: the last one at or before `t`, for one beat's length; null
    // before the first and after the last has shown.
    static const CountInBeat* ShowingAt(const std::vector<CountInBeat>& beats, double t, float bpm);

private:
    static std::vector<CountInBeat> Count(double firstNote, int beats, float bpm);
};

// Runs a count-in against a clock: each Advance tells which beats were passed since the last one,
// so the caller plays each click once however the frames fall.
class CountInRun {
public:
    CountInRun() = default;
    CountInRun(std::vector<CountInBeat> beats, float bpm) : mBeats(std::move(beats)), mBpm(bpm) {}

    // The beats that fell in (last time, t]; the first call takes every beat at or before t.
    std::vector<const CountInBeat*> Advance(double t);
    const CountInBeat* Showing(double t) const { return CountIn::ShowingAt(mBeats, t, mBpm); }
    // Every beat has fallen and the last has shown its beat.
    bool Done(double t) const;
    bool Empty() const { return mBeats.empty(); }
    const std::vector<CountInBeat>& Beats() const { return mBeats; }

private:
    std::vector<CountInBeat> mBeats;
    float mBpm = 0;
    size_t mNext = 0;
};

} // namespace rp
