#include "device/kit/StrokeFilter.h"

#include <algorithm>

namespace rp {

namespace {

// No velocity of MIDI is above this, so a hit at least half of it can never be crosstalk.
constexpr int32_t kLoudest = 127;

bool Quieter(int32_t soft, int32_t loud)
{
    return 2 * soft < loud;
}

} // namespace

const PadRule& StrokeFilterSettings::Rule(int32_t note) const
{
    auto it = Pads.find(note);
    return it == Pads.end() ? Default : it->second;
}

StrokeFilter::StrokeFilter(StrokeFilterSettings settings) : mSettings(std::move(settings)) {}

void StrokeFilter::SetSettings(StrokeFilterSettings settings)
{
    mSettings = std::move(settings);
}

void StrokeFilter::Offer(const DrumHit& hit)
{
    if (hit.Velocity <= 0 || hit.Note < 0 || hit.Note > 127) return;
    const int64_t t = hit.Micros;
    while (!mRecent.empty() && t - mRecent.front().Micros > mSettings.CrosstalkMicros) mRecent.pop_front();

    const PadRule& rule = mSettings.Rule(hit.Note);
    bool stroke = rule.Counts && hit.Velocity >= std::max(rule.Threshold, 1);
    const size_t pad = static_cast<size_t>(hit.Note);
    if (mSettings.DoubleTriggerMicros > 0 && mHeard[pad] && t - mLastHit[pad] <= mSettings.DoubleTriggerMicros)
        stroke = false;
    if (mSettings.CrosstalkMicros > 0) {
        for (const DrumHit& earlier : mRecent)
            if (earlier.Note != hit.Note && Quieter(hit.Velocity, earlier.Velocity)) stroke = false;
        // The louder hit may come second: the softer one waits for it.
        for (Held& w : mWaiting)
            if (!w.Dropped && w.Hit.Note != hit.Note && t - w.Hit.Micros <= mSettings.CrosstalkMicros &&
                Quieter(w.Hit.Velocity, hit.Velocity))
                w.Dropped = true;
        mRecent.push_back(hit);
    }
    mHeard[pad] = true;
    mLastHit[pad] = t;
    if (stroke) mWaiting.push_back({hit, false});
}

bool StrokeFilter::Settled(const Held& w, int64_t nowMicros) const
{
    return w.Dropped || mSettings.CrosstalkMicros <= 0 || !Quieter(w.Hit.Velocity, kLoudest) ||
           nowMicros - w.Hit.Micros > mSettings.CrosstalkMicros;
}

void StrokeFilter::Release(int64_t nowMicros, std::vector<DrumHit>& out)
{
    // In arrival order: a settled stroke waits behind an earlier one that is not.
    while (!mWaiting.empty() && Settled(mWaiting.front(), nowMicros)) {
        if (!mWaiting.front().Dropped) out.push_back(mWaiting.front().Hit);
        mWaiting.pop_front();
    }
}

void StrokeFilter::Flush(std::vector<DrumHit>& out)
{
    for (const Held& w : mWaiting)
        if (!w.Dropped) out.push_back(w.Hit);
    mWaiting.clear();
}

} // namespace rp
