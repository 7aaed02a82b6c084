/*
 * Moves between running, paused and counting in on times the caller passes; Pause, Resume and Tick
 * each return true only when they changed the phase.
 */
#include "game/LevelPause.h"

namespace rp {

bool LevelPause::Pause()
{
    if (mPhase == Phase::Paused) return false;
    mPhase = Phase::Paused;
    // Pausing during a count drops it, so beat pointers from earlier Ticks die here and the next
    // Resume counts a full bar again.
    mCount = {};
    return true;
}

bool LevelPause::Resume(double now, float bpm, int numerator)
{
    if (mPhase != Phase::Paused) return false;
    const int beats = numerator > 0 ? numerator : 1;
    // Four beats at 120 bpm from time 10 resume at 12. An unusable tempo gives a zero beat, so the
    // next Tick at or after now resumes at once.
    mResumeAt = now + beats * CountIn::BeatSeconds(bpm);
    mCount = CountInRun(CountIn::OneBar(mResumeAt, bpm, numerator), bpm);
    mPhase = Phase::CountingIn;
    return true;
}

bool LevelPause::Tick(double now, std::vector<const CountInBeat*>* fell)
{
    if (mPhase != Phase::CountingIn) return false;
    auto passed = mCount.Advance(now);
    if (fell) fell->insert(fell->end(), passed.begin(), passed.end());
    if (now < mResumeAt) return false;
    mPhase = Phase::Running;
    return true;
}

void LevelPause::Reset()
{
    mPhase = Phase::Running;
    mCount = {};
}

} // namespace rp
