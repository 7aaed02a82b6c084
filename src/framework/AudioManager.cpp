/*
 * Front for music and effects: it forwards calls to the two players made by Init and resolves
 * names, ids and asset entities into clips. Music goes through the callbacks in mClipSource or,
 * for local tracks, the resource component; effects are loaded by the effect player itself. Before
 * Init the player references are empty, so most calls do nothing or return false or zero.
 */
#include "framework/AudioManager.h"

#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "framework/ResourceComponent.h"

namespace rp {

void AudioManager::Init(Node* parent)
{
    if (Node* node = Node::Create("AudioBackGround", parent)) {
        mBackGround = node->AddComponent<AudioBackGround>();
        // Hands over a mute chosen before the player existed, which SetBgMute could only store.
        mBackGround->SetMute(mBgMute);
    }
    if (Node* node = Node::Create("AudioEffect", parent)) mEffect = node->AddComponent<AudioEffect>();
}

bool AudioManager::IsBgPlaying() const
{
    return mBackGround && mBackGround->IsPlaying();
}
float AudioManager::BgTime() const
{
    return mBackGround ? mBackGround->Time() : 0.f;
}
float AudioManager::BgProgress() const
{
    return mBackGround ? mBackGround->Progress() : 0.f;
}

void AudioManager::SetBgMute(bool mute)
{
    mBgMute = mute;
    if (mBackGround) mBackGround->SetMute(mute);
}

void AudioManager::SetEfMute(bool mute)
{
    if (mEffect) mEffect->SetMute(mute);
}

void AudioManager::PlayBGM(std::shared_ptr<AudioClip> clip, float volume)
{
    // A bare clip comes without a request name, so the player's node name is passed instead.
    if (AudioBackGround* bg = mBackGround.Get()) bg->Play(std::move(clip), volume, bg->GetNode()->Name);
}

void AudioManager::PlayBGM(const AssetEntity& entity, float volume)
{
    // Built now and captured by value, since the callback may run after the caller's entity is
    // gone.
    const std::string failure = "声音资源不存在 name=" + entity.Name + " path=" + entity.Path;
    if (!mClipSource.FetchAsset) {
        GameEntry::LogError(failure);
        return;
    }
    // The player is captured as a Ref rather than through this, so a late callback touches neither
    // the manager nor a destroyed player.
    Ref<AudioBackGround> bg = mBackGround;
    std::string name = entity.Name;
    mClipSource.FetchAsset(entity, [bg, name, volume, failure](std::shared_ptr<AudioClip> clip) {
        if (!clip) {
            GameEntry::LogError(failure);
            return;
        }
        if (AudioBackGround* player = bg.Get()) player->Play(std::move(clip), volume, name);
    });
}

void AudioManager::PlayBGM(const std::string& name, float volume)
{
    const std::string failure = "声音资源不存在 name=" + name;
    if (!mClipSource.FetchSound) {
        GameEntry::LogError(failure);
        return;
    }
    Ref<AudioBackGround> bg = mBackGround;
    mClipSource.FetchSound(name, [bg, name, volume, failure](std::shared_ptr<AudioClip> clip) {
        if (!clip) {
            GameEntry::LogError(failure);
            return;
        }
        if (AudioBackGround* player = bg.Get()) player->Play(std::move(clip), volume, name);
    });
}

void AudioManager::PlayBGM(int32_t id, float volume)
{
    // The id becomes its decimal text, so 12 is fetched as the sound named "12".
    PlayBGM(std::to_string(id), volume);
}

void AudioManager::PlayLocalBGM(const std::string& name, float volume)
{
    if (!GameEntry::Resource) {
        GameEntry::LogError("声音资源 " + name + " 不存在");
        return;
    }
    Ref<AudioBackGround> bg = mBackGround;
    GameEntry::Resource->LoadAsset<AudioClip>(ResourceCategory::AudioBg, name,
                                              [bg, name, volume](std::shared_ptr<AudioClip> clip) {
                                                  if (!clip) {
                                                      GameEntry::LogError("声音资源 " + name + " 不存在");
                                                      return;
                                                  }
                                                  if (AudioBackGround* player = bg.Get())
                                                      player->Play(std::move(clip), volume, name);
                                              });
}

void AudioManager::PauseBGM()
{
    if (mBackGround) mBackGround->Pause();
}

bool AudioManager::SeekBGM(double seconds)
{
    // Without a player the test stops at the left side and the answer is false.
    return mBackGround && mBackGround->Seek(seconds);
}

bool AudioManager::SetBgLoopRange(double from, double to)
{
    return mBackGround && mBackGround->SetLoopRange(from, to);
}

void AudioManager::ResumeBGM()
{
    if (mBackGround) mBackGround->Resume();
}

void AudioManager::SetBgSpeed(double speed)
{
    mBgSpeed = speed;
    if (IAudioSource* source = mBackGround ? mBackGround->Source() : nullptr) {
        source->SetSpeed(speed);
        // Read back so that BgSpeed() reports what the source holds; with no source yet, the
        // requested value stays.
        mBgSpeed = source->Speed();
    }
}

void AudioManager::StopBGM()
{
    if (mBackGround) mBackGround->Stop();
}

void AudioManager::SetNull()
{
    if (mBackGround) mBackGround->SetNull();
}

void AudioManager::PlayEFM(const std::string& name, Vector3 pos, bool is3D, float volume)
{
    if (mEffect) mEffect->PlayAudioEffect(name, pos, is3D, volume);
}

void AudioManager::PlayEFM(const std::string& name)
{
    // Defaults for a plain effect: at the origin, not spatial, full volume.
    PlayEFM(name, Vector3::Zero(), false, 1.f);
}

void AudioManager::PlayEFM(int32_t id)
{
    // An unset lookup is treated like a missing row: both end in the error below. A found row
    // supplies the name, the spatial flag and the volume.
    std::optional<SoundEntry> row = mSoundLookup ? mSoundLookup(id) : std::nullopt;
    if (!row) {
        GameEntry::LogError("声音资源不存在 id=" + std::to_string(id));
        return;
    }
    PlayEFM(row->Name, Vector3::Zero(), row->Is3D, row->Volume);
}

void AudioManager::StopAllAudio()
{
    // Despite the broad name, only effects are stopped; music keeps playing until StopBGM.
    if (mEffect) mEffect->StopAllAudio();
}

void AudioManager::Dispose()
{
    // Drops the callbacks and whatever they captured. The players are left alone, but fetching
    // music by entity or name now only logs an error, and so does playing an effect by id.
    mClipSource = {};
    mSoundLookup = nullptr;
}

} // namespace rp
