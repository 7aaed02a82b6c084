#include "game/LoopMusic.h"

#include "framework/AudioComponent.h"

namespace rp {

void LoopMusic::Start(const LoopSpan& clip)
{
    mSpan = clip;
    mWraps = 0;
}

bool LoopMusic::Wrap(AudioComponent& audio)
{
    const std::optional<double> to = mSpan.WrapTo(audio.BgTime());
    if (!to || !audio.SeekBGM(*to)) return false;
    ++mWraps;
    return true;
}

} // namespace rp
