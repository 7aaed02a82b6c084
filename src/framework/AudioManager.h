#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "framework/AssetEntity.h"
#include "framework/AudioBackGround.h"
#include "framework/AudioClipSource.h"
#include "framework/AudioEffect.h"
#include "framework/ManagerBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rp {

class Node;

// Owned by AudioComponent: the music player and the effect players, each on a child scene
// object named after its class.
class AudioManager : public ManagerBase {
public:
    // Creates "AudioBackGround" and "AudioEffect" under `parent`.
    void Init(Node* parent);

    AudioBackGround* BackGround() const { return mBackGround.Get(); }
    AudioEffect* Effect() const { return mEffect.Get(); }

    bool IsBgPlaying() const;
    float BgTime() const;
    float BgProgress() const;
    void SetBgMute(bool mute);
    bool IsBgMute() const { return mBgMute; }
    void SetEfMute(bool mute);

    void PlayBGM(std::shared_ptr<AudioClip> clip, float volume);
    void PlayBGM(const AssetEntity& entity, float volume);
    void PlayBGM(const std::string& name, float volume);
    void PlayBGM(int32_t id, float volume);
    void PlayLocalBGM(const std::string& name, float volume);
    void PauseBGM();
    void ResumeBGM();
    // The music's speed (clip seconds per real second), kept across tracks; BgTime stays in clip seconds.
    void SetBgSpeed(double speed);
    double BgSpeed() const { return mBgSpeed; }
    // The music to `seconds` into its track (a loop's start); false when it cannot move.
    bool SeekBGM(double seconds);
    // An A–B loop on the music's track that goes round by itself; to <= from clears it.
    bool SetBgLoopRange(double from, double to);
    void StopBGM();
    void SetNull();

    void PlayEFM(const std::string& name, Vector3 pos, bool is3D, float volume);
    void PlayEFM(const std::string& name);
    void PlayEFM(int32_t id);
    void StopAllAudio();

    // Filled by the download cache; until then downloads fail with their log line.
    void SetClipSource(AudioClipSource source) { mClipSource = std::move(source); }
    // Filled by the table layer with the effect-sound table.
    void SetSoundLookup(SoundLookup lookup) { mSoundLookup = std::move(lookup); }

    void Dispose();

private:
    Ref<AudioBackGround> mBackGround;
    Ref<AudioEffect> mEffect;
    AudioClipSource mClipSource;
    SoundLookup mSoundLookup;
    bool mBgMute = false;
    double mBgSpeed = 1;
};

} // namespace rp
