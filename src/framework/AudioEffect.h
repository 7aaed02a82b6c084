#pragma once

#include "engine/Math.h"
#include "framework/AudioInfo.h"
#include "framework/ZeltoOtherComponent.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace rp {

// The effect players: short sounds on a small set of reusable outputs, at most eight of them.
class AudioEffect : public ZeltoOtherComponent {
public:
    // Players beyond this many are trimmed before a new one is added.
    static constexpr size_t kKeptPlayers = 7;
    static constexpr float kMinDistance = 30;
    static constexpr float kMaxDistance = 200;

    // Mutes every player and every sound started later.
    void SetMute(bool mute);
    bool IsMute() const { return mMute; }

    // Loads the built-in effect `name` and plays it; nothing at all while muted.
    void PlayAudioEffect(const std::string& name, Vector3 pos, bool is3D, float volume);
    // Plays a clip at hand: reuses a finished player, or cuts off the soonest-ending of two or more
    // busy with the same sound, or adds a player.
    void PlayClip(std::shared_ptr<AudioClip> clip, Vector3 pos, bool is3D, float volume);
    // Stops and destroys every player.
    void StopAllAudio();

    const std::vector<std::unique_ptr<AudioInfo>>& Players() const { return mAudioList; }

protected:
    void OnBeforeDestroy() override { StopAllAudio(); }

private:
    AudioInfo* Choose(const std::string& name, float now);
    void Trim(float now);
    AudioInfo* AddPlayer(const std::string& name);
    void DestroyPlayer(size_t index);

    bool mMute = false;
    std::vector<std::unique_ptr<AudioInfo>> mAudioList;
};

} // namespace rp
