/*
 * Turns a named request into a loaded clip and then into a playing source, reusing players kept in
 * mAudioList. PlayAudioEffect loads asynchronously and hands the clip to PlayClip, which asks
 * Choose for a player and falls back to Trim followed by AddPlayer. PlayEndTime, compared with the
 * game time, decides which players are free and which go first.
 */
#include "framework/AudioEffect.h"

#include "engine/Time.h"
#include "framework/GameEntry.h"
#include "framework/ResourceComponent.h"
#include "platform/audio/IAudioService.h"

#include <algorithm>

namespace rp {

void AudioEffect::SetMute(bool mute)
{
    mMute = mute;
    for (auto& info : mAudioList)
        if (info->CurrAudioSource) info->CurrAudioSource->SetMute(mute);
}

void AudioEffect::PlayAudioEffect(const std::string& name, Vector3 pos, bool is3D, float volume)
{
    // Mute is tested only at the request. A clip still loading when mute is switched on does
    // start, silently, because AddPlayer and SetMute keep every source at mMute.
    if (mMute) return;
    if (!GameEntry::Resource) {
        GameEntry::LogError("声音资源不存在 name=" + name);
        return;
    }
    // The load may finish after this component is gone, so the callback goes through a Ref and
    // tests it before use.
    Ref<AudioEffect> self(this);
    GameEntry::Resource->LoadAsset<AudioClip>(ResourceCategory::AudioEf, name,
                                              [self, name, pos, is3D, volume](std::shared_ptr<AudioClip> clip) {
                                                  if (!clip) {
                                                      GameEntry::LogError("声音资源不存在 name=" + name);
                                                      return;
                                                  }
                                                  if (AudioEffect* effect = self.Get())
                                                      effect->PlayClip(std::move(clip), pos, is3D, volume);
                                              });
}

AudioInfo* AudioEffect::Choose(const std::string& name, float now)
{
    // Any finished player will do, whatever it played before. The comparison is strict: a sound
    // started at 10 with length 2 frees its player only after 12.
    for (auto& info : mAudioList)
        if (now > info->PlayEndTime) return info.get();
    AudioInfo* soonest = nullptr;
    int busy = 0;
    for (auto& info : mAudioList) {
        if (info->AudioName != name) continue;
        ++busy;
        if (!soonest || info->PlayEndTime < soonest->PlayEndTime) soonest = info.get();
    }
    // With two "hit" players ending at 5.0 and 5.4, a third "hit" takes the one ending at 5.0.
    // With only one busy, null makes PlayClip add a player.
    return busy >= 2 ? soonest : nullptr;
}

void AudioEffect::DestroyPlayer(size_t index)
{
    // Taken out of the list first, so the entry outlives the erase and can still be stopped and
    // its node destroyed.
    std::unique_ptr<AudioInfo> info = std::move(mAudioList[index]);
    mAudioList.erase(mAudioList.begin() + static_cast<std::ptrdiff_t>(index));
    if (info->CurrAudioSource) info->CurrAudioSource->Stop();
    if (Node* go = info->Go.Get()) Node::Destroy(go);
}

void AudioEffect::Trim(float now)
{
    if (mAudioList.size() > kKeptPlayers) {
        // Walks backwards because DestroyPlayer erases: only entries already visited shift down.
        for (size_t i = mAudioList.size(); i-- > 0;)
            if (now > mAudioList[i]->PlayEndTime) DestroyPlayer(i);
    }
    // If eight are still busy, the one ending soonest is cut off, leaving seven and room for the
    // new one.
    while (mAudioList.size() > kKeptPlayers) {
        size_t earliest = 0;
        for (size_t i = 1; i < mAudioList.size(); ++i)
            if (mAudioList[i]->PlayEndTime < mAudioList[earliest]->PlayEndTime) earliest = i;
        DestroyPlayer(earliest);
    }
}

AudioInfo* AudioEffect::AddPlayer(const std::string& name)
{
    auto info = std::make_unique<AudioInfo>();
    info->AudioName = name;
    info->Go = Node::Create("Audio_" + name, GetNode());
    info->CurrAudioSource = AudioService::Get().CreateSource();
    IAudioSource& source = *info->CurrAudioSource;
    source.SetLoop(false);
    source.SetDistanceRange(kMinDistance, kMaxDistance);
    source.SetStereoPan(1);
    source.SetMute(mMute);
    mAudioList.push_back(std::move(info));
    return mAudioList.back().get();
}

void AudioEffect::PlayClip(std::shared_ptr<AudioClip> clip, Vector3 pos, bool is3D, float volume)
{
    if (!clip) return;
    const float now = rp::Time::time();
    AudioInfo* info = Choose(clip->Name(), now);
    if (info) {
        info->AudioName = clip->Name();
        if (Node* go = info->Go.Get()) go->Name = "Audio_" + clip->Name();
    } else {
        Trim(now);
        info = AddPlayer(clip->Name());
    }
    IAudioSource& source = *info->CurrAudioSource;
    // Name and length are read before the clip is moved into the source below.
    info->PlayEndTime = now + static_cast<float>(clip->Length());
    info->Is3D = is3D;
    if (Node* go = info->Go.Get()) go->Rect().localPosition = pos;
    source.Stop();
    source.SetClip(std::move(clip));
    source.SetPosition(pos);
    source.SetSpatialBlend(is3D ? 1.f : 0.f);
    source.SetVolume(volume);
    source.Play();
}

void AudioEffect::StopAllAudio()
{
    while (!mAudioList.empty()) DestroyPlayer(mAudioList.size() - 1);
}

} // namespace rp
