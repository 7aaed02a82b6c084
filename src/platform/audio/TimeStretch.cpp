#include "platform/audio/TimeStretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rp {

namespace {

constexpr size_t kFeedFrames = 1024;
constexpr int kSequenceMs = 20;
constexpr int kSeekWindowMs = 10;
constexpr int kOverlapMs = 4;
constexpr double kFadeSeconds = 0.010;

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
    // Shorter ones would keep onsets closer still but turn a 110 Hz tone into 55 Hz.
    mTouch->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
    mTouch->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
    mTouch->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
    mBlock = kFeedFrames * size_t(mChannels);
    mIn = std::make_unique<float[]>(mBlock);
    mOut = std::make_unique<float[]>(mBlock);
}

TimeStretch::~TimeStretch() = default;

double TimeStretch::OnsetLead(double speed)
{
    // Slower, the stretcher plays each stretch of sound in more than one of its sequences and an
    // onset is heard in the first, early by up to (1/speed - 1) x (sequence - overlap). The mean,
    // fitted to click tracks at 50 % to 90 % with these windows: (1/speed - 1) x (18.5 - 7 x speed) ms.
    if (speed >= 1.0) return 0;
    return (1.0 / speed - 1.0) * (18.5 - 7.0 * speed) / 1000.0;
}

void TimeStretch::Start(std::span<const int16_t> pcm, uint64_t startFrame, double speed, bool loop, bool fadeIn)
{
    mPcm = pcm;
    const uint64_t frames = pcm.size() / size_t(mChannels);
    mCursor = std::min(startFrame, frames);
    mSpeed = std::clamp(speed, 0.25, 4.0);
    mLoop = loop;
    mFlushed = false;
    mEnded = frames == 0;
    mLeadIn = 0;
    if (mSpeed != 1.0 && mCursor < frames) {
        // The sound just before the start (silence before the beginning) goes in first, so that
        // the output is held back by the onsets' lead.
        const auto lead = uint64_t(std::lround(OnsetLead(mSpeed) * mSpeed * mRate));
        const uint64_t before = std::min(lead, mCursor);
        mCursor -= before;
        mLeadIn = lead - before;
    }
    mFadeDone = 0;
    mFadeFrames = fadeIn ? size_t(kFadeSeconds * mRate) : 0;
    mTouch->clear();
    mTouch->setTempo(mSpeed);
}

void TimeStretch::FadeIn(std::span<int16_t> out, size_t frames)
{
    for (size_t f = 0; f < frames && mFadeDone < mFadeFrames; ++f, ++mFadeDone) {
        const double gain = 0.5 - 0.5 * std::cos(M_PI * double(mFadeDone) / double(mFadeFrames));
        for (size_t c = 0; c < size_t(mChannels); ++c) {
            int16_t& v = out[f * size_t(mChannels) + c];
            v = int16_t(std::lround(v * gain));
        }
    }
}

size_t TimeStretch::Feed(size_t frames)
{
    if (mLeadIn > 0) {
        const auto n = size_t(std::min<uint64_t>(std::min(frames, kFeedFrames), mLeadIn));
        std::fill(mIn.get(), mIn.get() + n * size_t(mChannels), 0.f);
        mTouch->putSamples(mIn.get(), uint32_t(n));
        mLeadIn -= n;
        return n;
    }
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
    FadeIn(out, done);
    return done;
}

} // namespace rp
