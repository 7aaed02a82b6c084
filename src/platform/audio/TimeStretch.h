#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace soundtouch {
class SoundTouch;
}

namespace rp {

// Plays interleaved 16-bit PCM at a speed without changing its pitch, a block at a time, as an
// audio callback asks for it. Speed 1 copies the samples untouched. Not thread-safe: one caller
// (the audio thread while playing, the main thread while the output is halted).
class TimeStretch {
public:
    TimeStretch(int sampleRate, int channels);
    ~TimeStretch();
    TimeStretch(const TimeStretch&) = delete;
    TimeStretch& operator=(const TimeStretch&) = delete;

    // The sound to play, which must outlive its use here; reading starts at `startFrame`. With
    // `fadeIn` the first milliseconds rise from silence, so that a start in the middle of the sound
    // (a resume at a new speed) does not click.
    void Start(std::span<const int16_t> pcm, uint64_t startFrame, double speed, bool loop, bool fadeIn = false);
    // Fills `out` (frames × channels samples) and returns the frames of sound in it; the rest is
    // silence. 0 once the sound and the stretcher's tail have been played out.
    size_t Render(std::span<int16_t> out);
    bool Ended() const { return mEnded; }
    double Speed() const { return mSpeed; }
    // Frames of the source read so far (the stretcher holds a little of it back).
    uint64_t Cursor() const { return mCursor; }
    // How much earlier than its scaled time the stretcher plays a sharp onset on average, in
    // seconds of output; the output is held back by this much so that onsets fall on time.
    static double OnsetLead(double speed);

private:
    size_t Feed(size_t frames);
    void FadeIn(std::span<int16_t> out, size_t frames);

    const int mRate;
    const int mChannels;
    std::unique_ptr<soundtouch::SoundTouch> mTouch;
    std::span<const int16_t> mPcm;
    uint64_t mCursor = 0;
    double mSpeed = 1;
    bool mLoop = false;
    bool mFlushed = false;
    bool mEnded = true;
    // Silent frames still to feed ahead of the sound, and output frames still to fade in.
    uint64_t mLeadIn = 0;
    size_t mFadeDone = 0, mFadeFrames = 0;
    std::unique_ptr<float[]> mIn, mOut;
    size_t mBlock = 0;
};

} // namespace rp
