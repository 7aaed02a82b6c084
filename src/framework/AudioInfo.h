#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "platform/audio/IAudioSource.h"

#include <memory>
#include <string>

namespace rp {

// One effect player: an output on its own scene object, named "Audio_" + the clip's name.
struct AudioInfo {
    std::unique_ptr<IAudioSource> CurrAudioSource;
    std::string AudioName;
    // Game time at which the current sound ends; 0 when stopped.
    float PlayEndTime = 0;
    bool Is3D = false;
    Ref<Node> Go;
};

} // namespace rp
