/*
 * Plays one music track through a single audio source and fades between tracks. Play records the
 * request and starts a routine that fades the old track out, swaps the clip and fades the new one
 * in. mPrevAudioClip holds the track last started and decides whether there is anything to fade
 * out. The source exists from OnAwake until OnBeforeDestroy, and the public methods check for it.
 */
#include "framework/AudioBackGround.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "framework/GameEntry.h"
#include "platform/audio/IAudioService.h"

#include <algorithm>

namespace rp {

namespace {
float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}
} // namespace

// Volume starts at 0 because the first track has no fade-out before it and must come in from
// silence.
void AudioBackGround::OnAwake()
{
    mAudioSource = AudioService::Get().CreateSource();
    mAudioSource->SetVolume(0);
    mAudioSource->SetLoop(false);
    mAudioSource->SetSpatialBlend(0);
}

bool AudioBackGround::IsPlaying() const
{
    return mAudioSource && mAudioSource->IsPlaying();
}

float AudioBackGround::Time() const
{
    return mAudioSource ? static_cast<float>(mAudioSource->Time()) : 0.f;
}

// At 30 s of a 120 s clip this gives 25. The length test also prevents a division by zero.
float AudioBackGround::Progress() const
{
    if (!mPrevAudioClip || mPrevAudioClip->Length() <= 0) return 0;
    return static_cast<float>(Time() * 100.0 / mPrevAudioClip->Length());
}

void AudioBackGround::SetMute(bool mute)
{
    if (mAudioSource) mAudioSource->SetMute(mute);
}

// After a Play at 0.8, one at 0.5 fades from 0.8 to 0, then from 0 to 0.5. Asking for the clip
// already playing updates the recorded name and volumes but starts no fade.
void AudioBackGround::Play(std::shared_ptr<AudioClip> clip, float volume, std::string name)
{
    if (!clip || !mAudioSource) return;
    mPrevVolume = mCurrVolume;
    mCurrVolume = volume;
    mAudioName = std::move(name);
    if (mAudioSource->IsPlaying() && mAudioSource->Clip() == clip) return;
    StartRoutine(PlaySequence(std::move(clip)));
}

Routine AudioBackGround::FadeTo(float from, float to)
{
    // t = 0 leaves the volume as it is; the blend starts with the next frame.
    float t = 0;
    for (;;) {
        co_await NextFrame{};
        t += rp::Time::deltaTime();
        if (t > kFadeSeconds) break;
        mAudioSource->SetVolume(Lerp(from, to, t / kFadeSeconds));
    }
    // Sets the exact target, since the loop leaves before applying a step past the end; a single
    // long frame may skip the blend entirely.
    mAudioSource->SetVolume(to);
}

Routine AudioBackGround::PlaySequence(std::shared_ptr<AudioClip> clip)
{
    if (mPrevAudioClip) co_await FadeTo(mPrevVolume, 0);
    mAudioSource->SetClip(clip);
    mPrevAudioClip = std::move(clip);
    mAudioSource->Play();
    // mCurrVolume is read only now, after the fade-out, so it is the most recently requested
    // volume.
    co_await FadeTo(0, mCurrVolume);
}

Routine AudioBackGround::FadeToSilence()
{
    co_await FadeTo(mAudioSource->Volume(), 0);
}

void AudioBackGround::Pause()
{
    if (!mAudioSource || !mAudioSource->Clip()) {
        GameEntry::LogError("声音资源 " + (GetNode() ? GetNode()->Name : std::string()) + " 不存在");
        return;
    }
    mAudioSource->Pause();
}

void AudioBackGround::Resume()
{
    if (mAudioSource && mAudioSource->Clip() && !mAudioSource->IsPlaying()) mAudioSource->Play();
}

bool AudioBackGround::Seek(double seconds)
{
    return mAudioSource && mAudioSource->Seek(seconds);
}

bool AudioBackGround::SetLoopRange(double from, double to)
{
    return mAudioSource && mAudioSource->SetLoopRange(from, to);
}

void AudioBackGround::Stop()
{
    if (!mAudioSource) return;
    StartRoutine(FadeToSilence());
    // With the track forgotten, the next Play skips the fade-out and Progress returns 0.
    mPrevAudioClip.reset();
}

void AudioBackGround::SetNull()
{
    if (mAudioSource) mAudioSource->SetClip(nullptr);
}

void AudioBackGround::OnBeforeDestroy()
{
    // Routines end before the source is released, because FadeTo and PlaySequence use it without a
    // null check.
    StopAllRoutines();
    if (mAudioSource) mAudioSource->Stop();
    mAudioSource.reset();
    mPrevAudioClip.reset();
}

} // namespace rp
