#pragma once
// Where the music player gets sounds that are not built in: the download cache fills these in
// when it starts. Each fetch calls `done` once, on the main thread, with the clip or null.

#include "framework/AssetEntity.h"
#include "framework/BaseAction.h"
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rp {

using AudioClipDone = BaseAction<std::shared_ptr<AudioClip>>;

struct AudioClipSource {
    // Downloads (or finds in the cache) the sound of an asset entry.
    std::function<void(const AssetEntity& entity, AudioClipDone done)> FetchAsset;
    // The cache's sound fetch by name.
    std::function<void(const std::string& name, AudioClipDone done)> FetchSound;
};

// One row of the effect-sound table.
struct SoundEntry {
    std::string Name;
    bool Is3D = false;
    float Volume = 1;
};

// Looks an effect sound up by id; the table layer sets it once the table is loaded.
using SoundLookup = std::function<std::optional<SoundEntry>(int32_t id)>;

} // namespace rp
