#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace rp {

// Play position of a stream, from the frames the audio callback has consumed. Callbacks come early
// and late and their cadence drifts from nominal, so the reading follows a straight line fitted
// through the recent callbacks (frames handed over against callback time) rather than the last
// one. A change of the line is taken up by running at most 2 % fast or slow, never by a step,
// except after a real jump (a stall, a restart) where the reading moves at once; it never goes
// backwards and runs past the frames handed over only while a callback is late. The callback side runs on the audio
// thread; the lock is held for the fit over the recent callbacks, well under a microsecond.
class MusicClock {
public:
    MusicClock(int sampleRate, uint64_t ticksPerSecond);

    // Audio thread: `frames` more frames were handed to the device at tick `now`.
    void OnFrames(uint32_t frames, uint64_t now);

    // The stream starts again from 0.
    void Reset();
    // While paused the reading stands still.
    void SetPaused(bool paused, uint64_t now);

    // Seconds at tick `now`.
    double Seconds(uint64_t now);

    uint64_t Frames() const;

    // How many recent callbacks (about 3 s) the line is fitted through, and the largest correction rate.
    static constexpr int kFitCallbacks = 128;
    static constexpr double kMaxSlew = 0.02;
    // A reading this far from the line is a jump, not drift.
    static constexpr double kJumpSeconds = 0.010;
    // How far past the frames handed over the reading may run while the next callback is merely
    // late (up to two buffers); after that it waits at the frames handed over.
    static constexpr double kLeadSeconds = 0.005;

private:
    double Target(uint64_t now) const;
    double Cap(uint64_t now) const;
    double Advance(uint64_t now);
    double At(uint64_t tick) const { return double(int64_t(tick - mBaseTick)) / mTicksPerSecond; }
    void Refit();
    void ClearFit();

    mutable std::mutex mMutex;
    const double mRate;
    const double mTicksPerSecond;
    uint64_t mFrames = 0;
    uint32_t mLastFrames = 0;
    uint64_t mLastTick = 0;
    bool mPaused = false;

    // Callbacks in the fit: seconds since mBaseTick, and the stream position at that moment.
    struct Point {
        double T, P;
    };
    std::array<Point, kFitCallbacks> mPoints{};
    int mCount = 0, mNext = 0;
    uint64_t mBaseTick = 0;
    double mIntercept = 0, mSlope = 1; // position = intercept + slope * (seconds since base)

    // The reading as last given out, for slewing.
    bool mHaveOut = false;
    uint64_t mOutTick = 0;
    double mOut = 0;
    double mReported = 0;
};

} // namespace rp
