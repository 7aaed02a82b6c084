#include "session/PracticeSpeed.h"

#include <algorithm>

namespace rp {

void PracticeSpeed::Set(int percent)
{
    mPercent = std::clamp(percent, Min, Max);
}

bool PracticeSpeed::Slower()
{
    if (mPercent <= Min) return false;
    // Off the grid goes down to the grid line below, on it one whole step.
    const int below = (mPercent - 1) / ButtonStep * ButtonStep;
    Set(below);
    return true;
}

bool PracticeSpeed::Faster()
{
    if (mPercent >= Max) return false;
    const int above = (mPercent / ButtonStep + 1) * ButtonStep;
    Set(above);
    return true;
}

std::string PracticeSpeed::Label() const
{
    return std::to_string(mPercent) + "%";
}

void SpeedMap::SetFactor(double factor, double real)
{
    mSong0 = SongAt(real);
    mReal0 = real;
    mFactor = Positive(factor);
}

void SpeedMap::Anchor(double real, double song)
{
    mReal0 = real;
    mSong0 = song;
}

} // namespace rp
