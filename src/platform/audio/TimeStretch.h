#pragma once

#include "platform/audio/OnsetFinder.h"

#include <cstdint>
#include <memory>
#include <span>

namespace soundtouch {
class SoundTouch;
}

namespace rp {

// Plays interleaved 16-bit PCM at a speed without changing its pitch, a block at a time, as an
// audio callback asks for it, each onset (a drum hit) on its scaled time. Speed 1 copies the
// samples untouched. Not thread-safe: one caller
// (the audio thread while playing, the main thread while the output is halted).
class TimeStretch {
public:
    TimeStretch(int sampleRate, int channels);
    ~TimeStretch();
    TimeStretch(const TimeStretch&) = delete;
    TimeStretch& operator=(const TimeStretch&) = delete;

    // The sound to play, which must outlive its use here; reading starts at `startFrame`. With
    // `fadeIn` the first milliseconds rise from silence, so that a start in the middle of the sound
    // (a resume at a new speed) does not click. A loop goes back to `loopFrom` at the sound's end
    // (an A–B loop passes the sound up to B), sample for sample.
    void Start(std::span<const int16_t> pcm, uint64_t startFrame, double speed, bool loop, bool fadeIn = false,
               uint64_t loopFrom = 0);
    // Fills `out` (frames × channels samples) and returns the frames of sound in it; the rest is
    // silence. 0 once the sound and the stretcher's tail have been played out.
    size_t Render(std::span<int16_t> out);
    bool Ended() const { return mEnded; }
    double Speed() const { return mSpeed; }
    // Frames of the source read so far (the stretcher holds a little of it back).
    uint64_t Cursor() const { return mCursor; }

private:
    // The stretch from the cursor to the next onset (or the end), on a fresh stretcher; false
    // at the end of a sound that does not loop.
    bool BeginSegment();
    // Looks for the segment's onset far enough to feed up to `limit`; a bounded scan each time,
    // so that no callback reads a whole song.
    void ScanUpTo(uint64_t limit);
    size_t Feed(size_t frames);
    void FadeIn(std::span<int16_t> out, size_t frames);

    const int mRate;
    const int mChannels;
    std::unique_ptr<soundtouch::SoundTouch> mTouch;
    std::span<const int16_t> mPcm;
    uint64_t mCursor = 0;
    double mSpeed = 1;
    bool mLoop = false;
    uint64_t mLoopFrom = 0;
    bool mEnded = true;
    // Slower or faster, the sound is stretched a segment at a time, from one onset to the next.
    OnsetFinder mOnsets;
    bool mInSegment = false;
    uint64_t mSegmentStart = 0;
    uint64_t mScanFrom = 0;     // where the search for the segment's end goes on
    uint64_t mSegmentEnd = 0;   // source frame where it ends; the largest value while not yet found
    uint64_t mSegmentOwed = 0;  // frames it gives in all, once its end is known
    uint64_t mSegmentGiven = 0; // frames it gave so far
    double mCarried = 0;        // the fraction of a frame carried to the next segment
    bool mSegmentFed = true;    // all of it is in the stretcher
    size_t mFadeDone = 0, mFadeFrames = 0;
    std::unique_ptr<float[]> mIn, mOut;
    size_t mBlock = 0;
};

} // namespace rp
