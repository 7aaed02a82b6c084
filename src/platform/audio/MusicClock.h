#pragma once

#include <cstdint>
#include <mutex>

namespace rp {

// Play position of a stream, from the frames the audio callback has consumed. Between callbacks
// it interpolates with a tick counter, at most one buffer ahead, and it never goes backwards.
// The callback side runs on the audio thread; the lock is held for a few instructions only.
class MusicClock {
public:
    MusicClock(int sampleRate, uint64_t ticksPerSecond);

    // Audio thread: `frames` more frames were handed to the device at tick `now`.
    void OnFrames(uint32_t frames, uint64_t now);

    // The stream starts again from 0.
    void Reset();
    // While paused the reading stands still.
    void SetPaused(bool paused, uint64_t now);

    // Seconds at tick `now`: the start of the buffer last consumed plus the time since, capped at
    // that buffer's length.
    double Seconds(uint64_t now);

    uint64_t Frames() const;

private:
    double Compute(uint64_t now) const;

    mutable std::mutex mMutex;
    const double mRate;
    const double mTicksPerSecond;
    uint64_t mFrames = 0;
    uint32_t mLastFrames = 0;
    uint64_t mLastTick = 0;
    double mReported = 0;
    bool mPaused = false;
};

} // namespace rp
