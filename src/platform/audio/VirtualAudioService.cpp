/*
 * Stands in for audio output by doing arithmetic on a clock instead of playing samples. A source
 * keeps an offset in seconds and the clock reading from which it runs; its position is worked out
 * whenever it is asked for, so nothing has to be ticked. That raw position passes through the A–B
 * range and then the whole-clip loop before a caller sees it. Service, clips and sources share one
 * State, which supplies the time and also shows which service a clip came from.
 */
#include "platform/audio/VirtualAudioService.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "platform/audio/AudioSourceBase.h"
#include "platform/audio/SoundFileInfo.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

// Holds its service's State so that a source can tell its own clips from another service's by
// comparing pointers.
class VirtualClip : public AudioClip {
public:
    VirtualClip(std::string name, double length, std::shared_ptr<const VirtualAudioService::State> owner)
        : AudioClip(std::move(name), length), Owner(std::move(owner))
    {}
    std::shared_ptr<const VirtualAudioService::State> Owner;
};

// mStartedAt has a meaning only while Playing; mOffset is the raw position at that moment, or the
// frozen one while Paused. A method that changes speed, position or range while playing must set
// both from the same clock reading.
class VirtualSource : public AudioSourceBase {
public:
    explicit VirtualSource(std::shared_ptr<const VirtualAudioService::State> service) : mService(std::move(service)) {}

    bool OwnsClip(const AudioClip& clip) const override
    {
        const auto* virtualClip = dynamic_cast<const VirtualClip*>(&clip);
        return virtualClip && virtualClip->Owner == mService;
    }

    void Play() override
    {
        if (!mClip) return;
        double now = mService->Read();
        // Resuming keeps mOffset and only restarts the clock, so the time spent paused does not
        // count.
        if (mState == State::Paused) {
            mStartedAt = now;
            mState = State::Playing;
            return;
        }
        // From the start, also when it was already playing.
        mStartedAt = now;
        mOffset = 0;
        mState = State::Playing;
    }
    void Pause() override
    {
        if (mState != State::Playing) return;
        double now = mService->Read();
        // Nothing moves the state on when a clip runs out, so a finished source still says Playing
        // here. It becomes Stopped, and the next Play starts from 0 instead of resuming at the
        // end.
        if (Ended(now)) {
            mState = State::Stopped;
            mOffset = 0;
            return;
        }
        mOffset = Raw(now);
        mState = State::Paused;
    }
    void Stop() override
    {
        mState = State::Stopped;
        mOffset = 0;
        mRangeFrom = mRangeTo = 0;
    }
    void SetSpeed(double speed) override
    {
        // The position so far was played at the old speed.
        if (mState == State::Playing) {
            double now = mService->Read();
            mOffset = Raw(now);
            mStartedAt = now;
        }
        AudioSourceBase::SetSpeed(speed);
    }
    bool Seek(double seconds) override
    {
        if (!mClip || mState == State::Stopped) return false;
        mOffset = std::clamp(seconds, 0.0, mClip->Length());
        mStartedAt = mService->Read();
        return true;
    }
    bool SetLoopRange(double from, double to) override
    {
        if (!mClip) return false;
        // Played on from where it stands, by the range it stood in.
        if (mState == State::Playing) {
            // The raw position may have gone round the old range many times. It is folded into the
            // clip before the bounds change, or the new range would be applied to a far too large
            // value.
            double now = mService->Read();
            mOffset = Position(Raw(now));
            mStartedAt = now;
        } else if (mState == State::Paused) {
            mOffset = Position(mOffset);
        }
        const double len = mClip->Length();
        // Both ends are held within the clip; a range whose end is not after its start switches
        // the A–B loop off.
        mRangeFrom = std::clamp(from, 0.0, len);
        mRangeTo = std::clamp(to, 0.0, len);
        return true;
    }
    bool IsPlaying() const override { return mState == State::Playing && !Ended(mService->Read()); }
    double Time() const override
    {
        double now = mService->Read();
        switch (mState) {
            case State::Stopped:
                return 0;
            case State::Paused:
                return Wrap(Position(mOffset));
            case State::Playing:
                return Ended(now) ? 0 : Wrap(Position(Raw(now)));
        }
        return 0;
    }

private:
    enum class State { Stopped, Playing, Paused };

    // With offset 10, started at 100, now 104 and speed 1.5 this gives 10 + 4 × 1.5 = 16. A clock
    // behind the start counts as no time passed.
    double Raw(double now) const { return mOffset + std::max(0.0, now - mStartedAt) * mSpeed; }
    bool Ranged() const { return mRangeTo > mRangeFrom; }
    // The clip position of a raw one: inside an A–B loop once it has reached the loop's end.
    double Position(double t) const
    {
        if (!Ranged() || t < mRangeTo) return t;
        // For a range of 2 to 6, a raw 15 is 9 past the end, and 2 + fmod(9, 4) gives 3.
        return mRangeFrom + std::fmod(t - mRangeTo, mRangeTo - mRangeFrom);
    }
    double Wrap(double t) const
    {
        double len = mClip ? mClip->Length() : 0;
        if (mLoop && len > 0) return std::fmod(t, len);
        return std::min(t, len);
    }
    // A looping or ranged source never ends by itself; one without a clip counts as ended.
    bool Ended(double now) const { return !mClip || (!mLoop && !Ranged() && Raw(now) >= mClip->Length()); }

    std::shared_ptr<const VirtualAudioService::State> mService;
    State mState = State::Stopped;
    double mStartedAt = 0;
    double mOffset = 0;
    double mRangeFrom = 0, mRangeTo = 0;
};

} // namespace

VirtualAudioService::VirtualAudioService(TimeSource now) : mState(std::make_shared<State>(State{std::move(now)})) {}

// The clock is looked up at each reading, so the current World may change between calls; without
// one the time is 0.
double VirtualAudioService::State::Read() const
{
    if (Now) return Now();
    World* world = World::Current();
    return world ? world->GetClock().Now() : 0.0;
}

double VirtualAudioService::Now() const
{
    return mState->Read();
}

std::shared_ptr<AudioClip> VirtualAudioService::Decode(std::string name, std::span<const uint8_t> bytes)
{
    auto info = ReadSoundFileInfo(bytes);
    if (!info) {
        Log::Error("audio: " + name + " is not a WAV, MP3 or Ogg Vorbis sound");
        return nullptr;
    }
    return MakeClip(std::move(name), info->Length);
}

std::shared_ptr<AudioClip> VirtualAudioService::MakeClip(std::string name, double length)
{
    return std::make_shared<VirtualClip>(std::move(name), std::max(0.0, length), mState);
}

std::unique_ptr<IAudioSource> VirtualAudioService::CreateSource()
{
    return std::make_unique<VirtualSource>(mState);
}

} // namespace rp
