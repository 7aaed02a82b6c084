#pragma once

#include <string>

namespace rp {

// The practice speed of a level, in whole percent of the song's tempo. The buttons move it in
// steps of ten between the two bounds; the tempo ladder may leave it between the steps.
class PracticeSpeed {
public:
    static constexpr int Min = 50;
    static constexpr int Max = 100;
    static constexpr int ButtonStep = 10;

    PracticeSpeed() = default;
    explicit PracticeSpeed(int percent) { Set(percent); }

    int Percent() const { return mPercent; }
    double Factor() const { return mPercent / 100.0; }
    bool Full() const { return mPercent >= Max; }
    // Clamped to the bounds.
    void Set(int percent);
    // One button step down or up, landing on the steps' grid (55 → 50, 55 → 60); false at a bound.
    bool Slower();
    bool Faster();
    // "50%" … "100%".
    std::string Label() const;

private:
    int mPercent = Max;
};

// Song time against real time while the speed may change: song time runs at the speed's factor
// of real time from the last change on, so neither clock jumps at a change.
class SpeedMap {
public:
    explicit SpeedMap(double factor = 1.0) : mFactor(Positive(factor)) {}

    // The speed changes at real time `real`; the song time there stays where it was.
    void SetFactor(double factor, double real);
    // Both clocks restart together at (real, song): a seek, a loop or a restart.
    void Anchor(double real, double song);

    double Factor() const { return mFactor; }
    double SongAt(double real) const { return mSong0 + (real - mReal0) * mFactor; }
    double RealAt(double song) const { return mReal0 + (song - mSong0) / mFactor; }
    // A span of song time lasts this long in real time (a beat, a bar, a judgement window heard).
    double RealSpan(double songSeconds) const { return songSeconds / mFactor; }

private:
    static double Positive(double f) { return f > 0 ? f : 1.0; }
    double mFactor = 1.0;
    double mReal0 = 0;
    double mSong0 = 0;
};

} // namespace rp
