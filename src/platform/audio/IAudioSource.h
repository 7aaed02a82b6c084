#pragma once

#include "engine/Math.h"
#include "platform/audio/AudioClip.h"

#include <memory>

namespace rp {

// One audio output: a clip, volume, mute, loop, pause and play position, flat or positional.
// New outputs are silent-ready: volume 1, not muted, not looping, flat, centred, no clip.
class IAudioSource {
public:
    virtual ~IAudioSource() = default;

    // Stops the output and puts `clip` on it (null takes the clip off). A clip of another service
    // is refused (logged) and leaves the output without a clip.
    virtual void SetClip(std::shared_ptr<AudioClip> clip) = 0;
    virtual const std::shared_ptr<AudioClip>& Clip() const = 0;

    // From the start, or from where Pause left it. Nothing without a clip.
    virtual void Play() = 0;
    // Keeps the position; Play resumes.
    virtual void Pause() = 0;
    // Back to the start.
    virtual void Stop() = 0;
    // False once a clip that does not loop has played to its end.
    virtual bool IsPlaying() const = 0;
    // Seconds into the clip. Never goes backwards while the clip plays on; 0 after Stop, after a
    // new clip, and after the clip has ended.
    virtual double Time() const = 0;
    // Moves a playing or paused clip to `seconds` into it (a loop going back to its start): a
    // playing one plays on from there, a paused one resumes there. False when this output cannot
    // (nothing started, no clip, or a backend without seeking).
    virtual bool Seek(double seconds)
    {
        (void)seconds;
        return false;
    }
    // An A–B loop: once the position reaches `to` seconds it goes on from `from`, sample for
    // sample, over and over; Time() stays within the clip's seconds. `to` <= `from` plays the clip
    // on as it is. A new clip or a stop clears it. False when this output cannot.
    virtual bool SetLoopRange(double from, double to)
    {
        (void)from, (void)to;
        return false;
    }

    // Clip seconds played per real second (0.5 takes twice as long, at the same pitch); Time()
    // stays in clip seconds. Clamped to 0.25..4; 1 for a new output.
    virtual void SetSpeed(double speed) = 0;
    virtual double Speed() const = 0;

    // 0 to 1.
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
    virtual void SetMute(bool mute) = 0;
    virtual bool Mute() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;

    // 0 plays flat (stereo pan applies), 1 places the sound at Position relative to a listener at
    // the origin, with a linear roll-off from full volume at the minimum distance to silence at the
    // maximum distance.
    virtual void SetSpatialBlend(float blend) = 0;
    virtual float SpatialBlend() const = 0;
    virtual void SetPosition(Vector3 position) = 0;
    virtual void SetDistanceRange(float minDistance, float maxDistance) = 0;
    // -1 full left, 0 centre, +1 full right.
    virtual void SetStereoPan(float pan) = 0;
    virtual float StereoPan() const = 0;

    // The gain the output applies now, after mute, volume and distance (0 to 1).
    virtual float EffectiveGain() const = 0;
};

} // namespace rp
