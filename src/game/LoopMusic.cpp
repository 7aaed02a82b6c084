/*
 * Keeps song time rising while the track loops: Start sets the span, the output or Wrap brings the
 * music back, and Observe counts the rounds.
 */
#include "game/LoopMusic.h"

#include "framework/AudioComponent.h"

namespace rp {

void LoopMusic::Start(const LoopSpan& clip, AudioComponent* audio)
{
    mSpan = clip;
    mWraps = 0;
    mLast = clip.Start;
    mSeamless = audio && clip.Valid() && audio->SetBgLoopRange(clip.Start, clip.End);
}

void LoopMusic::Stop(AudioComponent* audio)
{
    if (audio && mSeamless) audio->SetBgLoopRange(0, 0);
    *this = {};
}

bool LoopMusic::Wrap(AudioComponent& audio)
{
    const std::optional<double> to = mSpan.WrapTo(audio.BgTime());
    if (!to || !audio.SeekBGM(*to)) return false;
    ++mWraps;
    // Recorded so that WrapsAt does not take the jump back for a second round.
    mLast = *to;
    return true;
}

int32_t LoopMusic::WrapsAt(double clipNow) const
{
    if (!Active()) return 0;
    // In a loop from 4 to 12, going from 11.9 to 4.1 drops below 7.9 and counts one more round, so
    // song time reads 12.1.
    return clipNow < mLast - mSpan.Length() / 2 ? mWraps + 1 : mWraps;
}

double LoopMusic::Observe(double clipNow)
{
    mWraps = WrapsAt(clipNow);
    if (Active()) mLast = clipNow;
    return Unwrapped(clipNow);
}

} // namespace rp
