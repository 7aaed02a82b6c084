#include "platform/audio/TimeStretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rp {

namespace {

constexpr size_t kFeedFrames = 1024;

int16_t ToPcm(float v)
{
    return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

} // namespace

TimeStretch::TimeStretch(int sampleRate, int channels)
    : mRate(std::max(1, sampleRate)),
      mChannels(std::max(1, channels)),
      mTouch(std::make_unique<soundtouch::SoundTouch>())
{
    mTouch->setSampleRate(uint32_t(mRate));
    mTouch->setChannels(uint32_t(mChannels));
    // Short fixed windows: the automatic ones (tuned for speech) let clicks drift by a millisecond
    // a beat and wander 10 ms; these keep them within a few milliseconds without drift.
    mTouch->setSetting(SETTING_SEQUENCE_MS, 20);
    mTouch->setSetting(SETTING_SEEKWINDOW_MS, 10);
    mTouch->setSetting(SETTING_OVERLAP_MS, 4);
    mBlock = kFeedFrames * size_t(mChannels);
    mIn = std::make_unique<float[]>(mBlock);
    mOut = std::make_unique<float[]>(mBlock);
}

TimeStretch::~TimeStretch() = default;

void TimeStretch::Start(std::span<const int16_t> pcm, uint64_t startFrame, double speed, bool loop)
{
    mPcm = pcm;
    const uint64_t frames = pcm.size() / size_t(mChannels);
    mCursor = std::min(startFrame, frames);
    mSpeed = std::clamp(speed, 0.25, 4.0);
    mLoop = loop;
    mFlushed = false;
    mEnded = frames == 0;
    mTouch->clear();
    mTouch->setTempo(mSpeed);
}

size_t TimeStretch::Feed(size_t frames)
{
    const uint64_t total = mPcm.size() / size_t(mChannels);
    if (mCursor >= total && mLoop && total > 0) mCursor = 0;
    const size_t n = size_t(std::min<uint64_t>(std::min(frames, kFeedFrames), total - std::min(total, mCursor)));
    const int16_t* src = mPcm.data() + mCursor * size_t(mChannels);
    for (size_t i = 0; i < n * size_t(mChannels); ++i) mIn[i] = src[i] / 32768.f;
    if (n > 0) mTouch->putSamples(mIn.get(), uint32_t(n));
    mCursor += n;
    return n;
}

size_t TimeStretch::Render(std::span<int16_t> out)
{
    const size_t want = out.size() / size_t(mChannels);
    const uint64_t total = mPcm.size() / size_t(mChannels);
    size_t done = 0;
    if (!mEnded && mSpeed == 1.0) {
        // Untouched: the samples as they are.
        while (done < want) {
            if (mCursor >= total) {
                if (!mLoop || total == 0) break;
                mCursor = 0;
            }
            const size_t n = size_t(std::min<uint64_t>(want - done, total - mCursor));
            std::memcpy(out.data() + done * size_t(mChannels), mPcm.data() + mCursor * size_t(mChannels),
                        n * size_t(mChannels) * sizeof(int16_t));
            mCursor += n;
            done += n;
        }
        if (done < want) mEnded = true;
    } else if (!mEnded) {
        while (done < want) {
            while (mTouch->numSamples() < want - done && !mFlushed) {
                if (Feed(kFeedFrames) == 0) {
                    // The tail the stretcher holds back comes out with a flush.
                    mTouch->flush();
                    mFlushed = true;
                }
            }
            const uint32_t got = mTouch->receiveSamples(mOut.get(), uint32_t(std::min(want - done, kFeedFrames)));
            if (got == 0) break;
            int16_t* dst = out.data() + done * size_t(mChannels);
            for (size_t i = 0; i < size_t(got) * size_t(mChannels); ++i) dst[i] = ToPcm(mOut[i]);
            done += got;
        }
        if (done < want && mFlushed) mEnded = true;
    }
    std::fill(out.begin() + std::ptrdiff_t(done * size_t(mChannels)), out.end(), int16_t(0));
    return done;
}

} // namespace rp
