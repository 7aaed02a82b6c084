#include "platform/audio/MusicClock.h"

#include <algorithm>

namespace rp {

MusicClock::MusicClock(int sampleRate, uint64_t ticksPerSecond)
    : mRate(sampleRate > 0 ? sampleRate : 44100), mTicksPerSecond(ticksPerSecond > 0 ? double(ticksPerSecond) : 1e9)
{
}

void MusicClock::OnFrames(uint32_t frames, uint64_t now)
{
    std::lock_guard lock(mMutex);
    mFrames += frames;
    mLastFrames = frames;
    mLastTick = now;
}

void MusicClock::Reset()
{
    std::lock_guard lock(mMutex);
    mFrames = 0;
    mLastFrames = 0;
    mLastTick = 0;
    mReported = 0;
    mPaused = false;
}

void MusicClock::SetPaused(bool paused, uint64_t now)
{
    std::lock_guard lock(mMutex);
    if (paused && !mPaused)
        mReported = std::max(mReported, Compute(now));
    mPaused = paused;
}

double MusicClock::Compute(uint64_t now) const
{
    if (mLastFrames == 0)
        return double(mFrames) / mRate;
    const double bufferStart = double(mFrames - mLastFrames) / mRate;
    const double since = now > mLastTick ? double(now - mLastTick) / mTicksPerSecond : 0.0;
    return bufferStart + std::min(since, double(mLastFrames) / mRate);
}

double MusicClock::Seconds(uint64_t now)
{
    std::lock_guard lock(mMutex);
    if (!mPaused)
        mReported = std::max(mReported, Compute(now));
    return mReported;
}

uint64_t MusicClock::Frames() const
{
    std::lock_guard lock(mMutex);
    return mFrames;
}

} // namespace rp
