/*
 * Gives the game one component through which to control music and effect sounds. Almost every call
 * goes straight to the AudioManager it owns, which does the work. The manager is made with the
 * component but is tied to the node only in OnAwake, through Init.
 */
#pragma once

#include "framework/AudioManager.h"
#include "framework/ZeltoBaseComponent.h"
#include "platform/audio/IAudioService.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rp {

// GameEntry::Audio: one music track at a time with fades, and short effect sounds.
class AudioComponent : public ZeltoBaseComponent {
public:
    // Made here and not in OnAwake, so the pointer the forwarding methods dereference without a
    // check is set from the start.
    AudioComponent() : mAudioManager(std::make_unique<AudioManager>()) {}

    // Scene setting: seconds the sound heard lags the music position (the device's queue).
    float OutputLatency = 0;

    // The reference is valid only as long as this component lives.
    AudioManager& Manager() { return *mAudioManager; }

    bool IsBgPlaying() const { return mAudioManager->IsBgPlaying(); }
    float BgTime() const { return mAudioManager->BgTime(); }
    float BgProgress() const { return mAudioManager->BgProgress(); }
    void SetBgMute(bool mute) { mAudioManager->SetBgMute(mute); }
    void SetEfMute(bool mute) { mAudioManager->SetEfMute(mute); }

    // The overloads differ in how the track is named: a decoded clip, an asset entry, a name or an
    // id. The clip is moved on, so the caller's own shared_ptr copy stays usable.
    void PlayBGM(std::shared_ptr<AudioClip> clip, float volume = 1) { mAudioManager->PlayBGM(std::move(clip), volume); }
    void PlayBGM(const AssetEntity& entity, float volume = 1) { mAudioManager->PlayBGM(entity, volume); }
    void PlayBGM(const std::string& name, float volume = 1) { mAudioManager->PlayBGM(name, volume); }
    // The name must not be null, since a std::string is built from it.
    void PlayBGM(const char* name, float volume = 1) { mAudioManager->PlayBGM(std::string(name), volume); }
    void PlayBGM(int32_t id, float volume = 1) { mAudioManager->PlayBGM(id, volume); }
    void PlayLocalBGM(const std::string& name, float volume = 1) { mAudioManager->PlayLocalBGM(name, volume); }
    void PauseBGM() { mAudioManager->PauseBGM(); }
    void ResumeBGM() { mAudioManager->ResumeBGM(); }
    void SetBgSpeed(double speed) { mAudioManager->SetBgSpeed(speed); }
    double BgSpeed() const { return mAudioManager->BgSpeed(); }
    // The result is passed back, so callers can tell when the track could not be moved.
    bool SeekBGM(double seconds) { return mAudioManager->SeekBGM(seconds); }
    bool SetBgLoopRange(double from, double to) { return mAudioManager->SetBgLoopRange(from, to); }
    bool IsBgMute() const { return mAudioManager->IsBgMute(); }
    void StopBGM() { mAudioManager->StopBGM(); }
    void SetNull() { mAudioManager->SetNull(); }

    void PlayEFM(const std::string& name, Vector3 pos, bool is3D, float volume)
    {
        mAudioManager->PlayEFM(name, pos, is3D, volume);
    }
    void PlayEFM(const std::string& name) { mAudioManager->PlayEFM(name); }
    void PlayEFM(const char* name) { mAudioManager->PlayEFM(std::string(name)); }
    void PlayEFM(int32_t id) { mAudioManager->PlayEFM(id); }
    void StopAllAudio() { mAudioManager->StopAllAudio(); }

    void OnAwake() override
    {
        ZeltoBaseComponent::OnAwake();
        // OutputLatency is read once, here. It must be set before the component awakes; a later
        // change does not reach the audio service.
        AudioService::Get().SetOutputLatency(OutputLatency);
        mAudioManager->Init(GetNode());
    }
    // Nothing to release by hand: the unique_ptr destroys the manager together with the component.
    void ShutDown() override {}

private:
    std::unique_ptr<AudioManager> mAudioManager;
};

} // namespace rp
