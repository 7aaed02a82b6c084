#include "platform/audio/TimeStretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace rp {

namespace {

constexpr size_t kFeedFrames = 1024;
constexpr int kSequenceMs = 20;
constexpr int kSeekWindowMs = 10;
constexpr int kOverlapMs = 4;
constexpr double kFadeSeconds = 0.010;
// The shortest stretch between two onsets that starts a new segment: faster rolls share one.
constexpr double kMinSegmentSeconds = 0.050;
constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();

int16_t ToPcm(float v)
{
    return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

} // namespace

TimeStretch::TimeStretch(int sampleRate, int channels)
    : mRate(std::max(1, sampleRate)),
      mChannels(std::max(1, channels)),
      mTouch(std::make_unique<soundtouch::SoundTouch>()),
      mOnsets(mRate, mChannels)
{
    mTouch->setSampleRate(uint32_t(mRate));
    mTouch->setChannels(uint32_t(mChannels));
    // Short fixed windows: the automatic ones (tuned for speech) let clicks drift by a millisecond
    // a beat and wander 10 ms. Within a segment an onset would still come up to a sequence early
    // (heard in the first sequence that holds it); shorter windows would turn a 110 Hz tone into 55 Hz.
    mTouch->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
    mTouch->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
    mTouch->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
    mBlock = kFeedFrames * size_t(mChannels);
    mIn = std::make_unique<float[]>(mBlock);
    mOut = std::make_unique<float[]>(mBlock);
}

TimeStretch::~TimeStretch() = default;

void TimeStretch::Start(std::span<const int16_t> pcm, uint64_t startFrame, double speed, bool loop, bool fadeIn,
                        uint64_t loopFrom)
{
    mPcm = pcm;
    const uint64_t frames = pcm.size() / size_t(mChannels);
    mCursor = std::min(startFrame, frames);
    mSpeed = std::clamp(speed, 0.25, 4.0);
    mLoop = loop;
    mLoopFrom = frames > 0 ? std::min(loopFrom, frames - 1) : 0;
    mEnded = frames == 0;
    mInSegment = false;
    mCarried = 0;
    mFadeDone = 0;
    mFadeFrames = fadeIn ? size_t(kFadeSeconds * mRate) : 0;
    mTouch->clear();
    mTouch->setTempo(mSpeed);
}

bool TimeStretch::BeginSegment()
{
    const uint64_t total = mPcm.size() / size_t(mChannels);
    if (mCursor >= total) {
        if (!mLoop || total == 0) return false;
        mCursor = mLoopFrom; // a loop's seam starts a segment of its own
    }
    // A fresh stretcher plays the first sound it is given at once and, flushed, gives exactly the
    // stretched length: a segment from one onset to the next puts each onset on its scaled time.
    mTouch->clear();
    mTouch->setTempo(mSpeed);
    mSegmentStart = mCursor;
    mScanFrom = std::min(total, mCursor + uint64_t(kMinSegmentSeconds * mRate));
    mSegmentEnd = kUnknown;
    mSegmentGiven = 0;
    mSegmentFed = false;
    mInSegment = true;
    return true;
}

void TimeStretch::ScanUpTo(uint64_t limit)
{
    if (mSegmentEnd != kUnknown) return;
    const uint64_t total = mPcm.size() / size_t(mChannels);
    // A little beyond what is fed: an onset's segment starts just before its first loud sample.
    const uint64_t to = std::min(total, limit + 4 * OnsetFinder::kHop);
    uint64_t resume = mScanFrom;
    const uint64_t found = mScanFrom < to ? mOnsets.Next(mPcm, mScanFrom, to, &resume) : to;
    if (found < to || to == total) {
        mSegmentEnd = std::max(found, mCursor);
        const double out = double(mSegmentEnd - mSegmentStart) / mSpeed + mCarried;
        mSegmentOwed = uint64_t(out);
        mCarried = out - double(mSegmentOwed);
    } else {
        mScanFrom = resume;
    }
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
    const uint64_t total = mPcm.size() / size_t(mChannels);
    const uint64_t limit = std::min(total, mCursor + std::min(frames, kFeedFrames));
    ScanUpTo(limit);
    const size_t n = size_t(std::min(limit, mSegmentEnd) - std::min(mCursor, std::min(limit, mSegmentEnd)));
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
                mCursor = mLoopFrom;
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
            if (!mInSegment && !BeginSegment()) {
                mEnded = true;
                break;
            }
            // What the segment still gives, once its end is known.
            auto left = [this] { return mSegmentEnd == kUnknown ? kUnknown : mSegmentOwed - mSegmentGiven; };
            size_t need = size_t(std::min<uint64_t>(std::min(want - done, kFeedFrames), left()));
            while (need > 0 && mTouch->numSamples() < need && !mSegmentFed) {
                if (Feed(kFeedFrames) == 0) {
                    // The tail the stretcher holds back comes out with a flush.
                    mTouch->flush();
                    mSegmentFed = true;
                }
                need = size_t(std::min<uint64_t>(need, left()));
            }
            if (need == 0) {
                mInSegment = false;
                continue;
            }
            uint32_t got = mTouch->receiveSamples(mOut.get(), uint32_t(need));
            if (got == 0) {
                // The segment came out a frame or two short of its length: silence keeps the time.
                got = uint32_t(need);
                std::fill(mOut.get(), mOut.get() + size_t(got) * size_t(mChannels), 0.f);
            }
            int16_t* dst = out.data() + done * size_t(mChannels);
            for (size_t i = 0; i < size_t(got) * size_t(mChannels); ++i) dst[i] = ToPcm(mOut[i]);
            done += got;
            mSegmentGiven += got;
        }
    }
    std::fill(out.begin() + std::ptrdiff_t(done * size_t(mChannels)), out.end(), int16_t(0));
    FadeIn(out, done);
    return done;
}

} // namespace rp
