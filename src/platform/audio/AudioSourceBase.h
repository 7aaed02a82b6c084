#pragma once

#include "engine/Log.h"
#include "platform/audio/IAudioSource.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace rp {

// The settings every backend keeps the same way, and the gain and pan they give.
class AudioSourceBase : public IAudioSource {
public:
    // Stops, then takes the clip if it is one of this backend's; a clip of another service is
    // refused (logged) and leaves no clip.
    void SetClip(std::shared_ptr<AudioClip> clip) override
    {
        Stop();
        if (clip && !OwnsClip(*clip)) {
            Log::Error("audio: clip " + clip->Name() + " belongs to another audio service");
            clip.reset();
        }
        mClip = std::move(clip);
    }
    const std::shared_ptr<AudioClip>& Clip() const override { return mClip; }

    void SetSpeed(double speed) override { mSpeed = std::clamp(speed, 0.25, 4.0); }
    double Speed() const override { return mSpeed; }
    void SetVolume(float volume) override { Change(mVolume, std::clamp(volume, 0.f, 1.f)); }
    float Volume() const override { return mVolume; }
    void SetMute(bool mute) override { Change(mMute, mute); }
    bool Mute() const override { return mMute; }
    void SetLoop(bool loop) override { mLoop = loop; }
    bool Loop() const override { return mLoop; }
    void SetSpatialBlend(float blend) override { Change(mBlend, std::clamp(blend, 0.f, 1.f)); }
    float SpatialBlend() const override { return mBlend; }
    void SetPosition(Vector3 position) override { Change(mPosition, position); }
    void SetDistanceRange(float minDistance, float maxDistance) override
    {
        mMinDistance = std::max(0.f, minDistance);
        Change(mMaxDistance, std::max(mMinDistance, maxDistance));
    }
    void SetStereoPan(float pan) override { Change(mPan, std::clamp(pan, -1.f, 1.f)); }
    float StereoPan() const override { return mPan; }

    float EffectiveGain() const override
    {
        if (mMute) return 0;
        float d = std::sqrt(mPosition.x * mPosition.x + mPosition.y * mPosition.y + mPosition.z * mPosition.z);
        float roll = 1;
        if (d <= mMinDistance)
            roll = 1;
        else if (d >= mMaxDistance)
            roll = 0;
        else
            roll = 1 - (d - mMinDistance) / (mMaxDistance - mMinDistance);
        return mVolume * ((1 - mBlend) + mBlend * roll);
    }
    // The pan actually heard: positional sounds lose the flat pan in proportion.
    float EffectivePan() const { return mPan * (1 - mBlend); }

protected:
    // Backends push the new gain and pan to the device here.
    virtual void Apply() {}
    virtual bool OwnsClip(const AudioClip& clip) const = 0;

    std::shared_ptr<AudioClip> mClip;

    bool mLoop = false;
    double mSpeed = 1;

private:
    template<class T>
    void Change(T& setting, T value)
    {
        setting = value;
        Apply();
    }

    float mVolume = 1;
    bool mMute = false;
    float mBlend = 0;
    Vector3 mPosition{};
    float mMinDistance = 1;
    float mMaxDistance = 500;
    float mPan = 0;
};

} // namespace rp
