#pragma once

#include "engine/Routine.h"
#include "framework/ZeltoOtherComponent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/IAudioSource.h"

#include <memory>
#include <string>

namespace rp {

// The music player: one output, one track at a time, a one-second fade-out of the track before
// and a one-second fade-in of the new one.
class AudioBackGround : public ZeltoOtherComponent {
public:
    void OnAwake() override;

    bool IsPlaying() const;
    // Seconds into the track.
    float Time() const;
    // Position × 100 / length of the track last started; 0 when there is none.
    float Progress() const;
    void SetMute(bool mute);

    // Records the request, then (unless this clip is already playing) fades the previous track
    // out and the new one in, over several frames.
    void Play(std::shared_ptr<AudioClip> clip, float volume, std::string name);
    // Logs an error when the output has no clip.
    void Pause();
    // Plays on from where Pause left the track; nothing without one.
    void Resume();
    // The track to `seconds` into it, playing or paused as it was; false when it cannot move.
    bool Seek(double seconds);
    // The track's A–B loop, going round by itself; to <= from clears it. False when it cannot.
    bool SetLoopRange(double from, double to);
    // Fades to silence over one second and forgets the track.
    void Stop();
    // Takes the clip off the output, which stops it.
    void SetNull();

    IAudioSource* Source() const { return mAudioSource.get(); }
    const std::shared_ptr<AudioClip>& PrevAudioClip() const { return mPrevAudioClip; }
    const std::string& AudioName() const { return mAudioName; }
    float CurrVolume() const { return mCurrVolume; }
    float PrevVolume() const { return mPrevVolume; }

    // Length of each fade, in seconds of game time.
    static constexpr float kFadeSeconds = 1.f;

protected:
    void OnBeforeDestroy() override;

private:
    Routine PlaySequence(std::shared_ptr<AudioClip> clip);
    Routine FadeTo(float from, float to);
    Routine FadeToSilence();

    std::unique_ptr<IAudioSource> mAudioSource;
    std::shared_ptr<AudioClip> mPrevAudioClip;
    std::string mAudioName;
    float mCurrVolume = 1;
    float mPrevVolume = 1;
};

} // namespace rp
