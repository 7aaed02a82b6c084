/*
 * Estimates the playback position from the frame counts of audio callbacks. OnFrames pairs each
 * buffer's start in the stream with its callback time and fits a line through the recent points;
 * Seconds reads that line through Target and smooths it in Advance. The public methods here lock
 * mMutex, while the private helpers take no lock and rely on the caller's.
 */
#include "platform/audio/MusicClock.h"

#include <algorithm>
#include <cmath>

namespace rp {

MusicClock::MusicClock(int sampleRate, uint64_t ticksPerSecond)
    : mRate(sampleRate > 0 ? sampleRate : 44100), mTicksPerSecond(ticksPerSecond > 0 ? double(ticksPerSecond) : 1e9)
{}

void MusicClock::ClearFit()
{
    mCount = 0;
    mNext = 0;
    mIntercept = 0;
    mSlope = 1;
}

void MusicClock::OnFrames(uint32_t frames, uint64_t now)
{
    std::lock_guard lock(mMutex);
    const double start = double(mFrames) / mRate; // the buffer handed over now starts playing now
    mFrames += frames;
    mLastFrames = frames;
    mLastTick = now;
    if (mCount == 0) mBaseTick = now;
    const double t = At(now);
    // A callback far off the line (the device stalled, the stream restarted): start the line anew.
    if (mCount >= 2 && std::fabs(start - (mIntercept + mSlope * t)) > kJumpSeconds) {
        ClearFit();
        mBaseTick = now;
    }
    // The restart above may have moved mBaseTick, so the time is worked out again instead of
    // reusing t.
    mPoints[size_t(mNext)] = {At(now), start};
    mNext = (mNext + 1) % kFitCallbacks;
    mCount = std::min(mCount + 1, kFitCallbacks);
    Refit();
}

// Least squares through the points; with few of them only the offset is fitted, at the nominal rate.
void MusicClock::Refit()
{
    const int n = mCount;
    double st = 0, sp = 0;
    for (int i = 0; i < n; ++i) {
        st += mPoints[size_t(i)].T;
        sp += mPoints[size_t(i)].P;
    }
    const double mt = st / n, mp = sp / n;
    double slope = 1;
    if (n >= 4) {
        double stt = 0, stp = 0;
        for (int i = 0; i < n; ++i) {
            const double dt = mPoints[size_t(i)].T - mt;
            stt += dt * dt;
            stp += dt * (mPoints[size_t(i)].P - mp);
        }
        // Times 0, 1, 2, 3 with positions 0, 1.01, 2.02, 3.03 give 5.05 / 5 = 1.01. When all times
        // are equal stt is 0 and the nominal slope stays.
        if (stt > 0) slope = std::clamp(stp / stt, 0.9, 1.1);
    }
    mSlope = slope;
    mIntercept = mp - slope * mt;
}

void MusicClock::Reset()
{
    std::lock_guard lock(mMutex);
    mFrames = 0;
    mLastFrames = 0;
    mLastTick = 0;
    mReported = 0;
    mPaused = false;
    ClearFit();
    mHaveOut = false;
    mOut = 0;
}

void MusicClock::SetPaused(bool paused, uint64_t now)
{
    std::lock_guard lock(mMutex);
    // Freezes the position at the moment of pausing; a repeated pause keeps the first value.
    if (paused && !mPaused) mReported = Advance(now);
    if (!paused && mPaused) {
        // The callbacks after the pause do not continue the line from before it.
        ClearFit();
        mHaveOut = true;
        mOut = mReported;
        // Starting from now keeps the paused time out of the next step in Advance.
        mOutTick = now;
    }
    mPaused = paused;
}

// The furthest position allowed: the end of the audio handed over, plus a small lead while
// callbacks keep coming. At 44100 Hz with 1024-frame buffers, the lead ends about 46 ms after the
// last callback.
double MusicClock::Cap(uint64_t now) const
{
    const double handed = double(mFrames) / mRate;
    const double since = now > mLastTick ? double(now - mLastTick) / mTicksPerSecond : 0.0;
    return mCount >= 2 && since <= 2.0 * mLastFrames / mRate ? handed + kLeadSeconds : handed;
}

// Where the line puts the stream at `now`.
double MusicClock::Target(uint64_t now) const
{
    const double handed = double(mFrames) / mRate;
    if (mLastFrames == 0) return handed;
    if (mCount < 2) {
        const double bufferStart = double(mFrames - mLastFrames) / mRate;
        const double since = now > mLastTick ? double(now - mLastTick) / mTicksPerSecond : 0.0;
        // Without a line yet, time runs through the last buffer and waits at its end.
        return bufferStart + std::min(since, double(mLastFrames) / mRate);
    }
    return std::min(mIntercept + mSlope * At(now), Cap(now));
}

double MusicClock::Advance(uint64_t now)
{
    const double target = Target(now);
    double out = target;
    if (mHaveOut) {
        const double dt = now > mOutTick ? double(now - mOutTick) / mTicksPerSecond : 0.0;
        const double natural = mOut + dt * (mCount >= 2 ? mSlope : 1.0);
        const double err = target - natural;
        // A small error is worked off gradually, by at most kMaxSlew seconds per second elapsed; a
        // larger one takes the target at once.
        if (std::fabs(err) <= kJumpSeconds) out = natural + std::clamp(err, -kMaxSlew * dt, kMaxSlew * dt);
        // Holds the last output when the target lies behind it, and stops at Cap unless the output
        // is already past that.
        out = std::min(std::max(out, mOut), std::max(mOut, Cap(now)));
    }
    mHaveOut = true;
    mOut = out;
    mOutTick = std::max(now, mOutTick);
    return out;
}

double MusicClock::Seconds(uint64_t now)
{
    std::lock_guard lock(mMutex);
    if (!mPaused) mReported = std::max(mReported, Advance(now));
    return mReported;
}

uint64_t MusicClock::Frames() const
{
    std::lock_guard lock(mMutex);
    return mFrames;
}

} // namespace rp
