/*
 * Turns a list of metre changes into segments of equal bars, then finds the bar and beat of a tick
 * by arithmetic inside one segment. Build moves each change to a bar line and carries the bar and
 * beat counts forward, so BeatAt needs no walk from the start.
 */
#include "midi/MetreMap.h"

#include <algorithm>
#include <iterator>

namespace rp {

namespace {

constexpr int64_t kBarLineTolerance = 30;

// Rewrites long beats as quarters with the bar length unchanged: 3/2 becomes 6/4.
tl::expected<MetreMap::Signature, std::string> Writable(MetreMap::Signature s)
{
    if (s.Numerator <= 0 || s.Denominator <= 0)
        return tl::unexpected("time signature " + std::to_string(s.Numerator) + "/" + std::to_string(s.Denominator) +
                              " has no beats");
    if (s.Denominator < 4) {
        s.Numerator *= 4 / s.Denominator;
        s.Denominator = 4;
    }
    if (s.Denominator > 32)
        return tl::unexpected("time signature " + std::to_string(s.Numerator) + "/" + std::to_string(s.Denominator) +
                              " has beats shorter than a 32nd, which a score cannot write");
    return s;
}

} // namespace

tl::expected<MetreMap, std::string> MetreMap::Build(const std::vector<std::pair<int64_t, Signature>>& changes)
{
    MetreMap map;
    map.mSegments.push_back({});
    for (const auto& [tick, signature] : changes) {
        auto metre = Writable(signature);
        if (!metre) return tl::unexpected(metre.error());
        Segment& last = map.mSegments.back();
        const int64_t rel = std::max<int64_t>(tick - last.Start - kBarLineTolerance, 0);
        // Rounds up to whole bars. In 4/4 a change at 1940 gives (1910 + 1919) / 1920 = 1 and
        // starts at 1920; one at 1960 gives 2 and starts at 3840.
        const int64_t bars = (rel + last.BarTicks - 1) / last.BarTicks;
        Segment next;
        next.Start = last.Start + bars * last.BarTicks;
        next.FirstBar = last.FirstBar + bars;
        next.FirstBeat = last.FirstBeat + bars * (last.BarTicks / last.BeatTicks);
        next.Metre = *metre;
        next.BeatTicks = 1920 / metre->Denominator;
        next.BarTicks = metre->Numerator * next.BeatTicks;
        if (next.Metre == last.Metre) continue;
        if (bars == 0)
            last = next; // no bar of the earlier metre came before it
        else
            map.mSegments.push_back(next);
    }
    return map;
}

// Needs a map from Build, which holds at least one segment. In 3/4 from 0, tick 2000 lies in bar 1
// with 560 ticks left: beat 1 of that bar, starting at 1920, global index 4.
MetreMap::Beat MetreMap::BeatAt(int64_t tick) const
{
    auto after = std::upper_bound(mSegments.begin(), mSegments.end(), tick,
                                  [](int64_t t, const Segment& s) { return t < s.Start; });
    const Segment& s = after == mSegments.begin() ? mSegments.front() : *std::prev(after);
    // Ticks before the start count as the first beat.
    const int64_t rel = std::max<int64_t>(tick - s.Start, 0);
    const int64_t barInSegment = rel / s.BarTicks;
    const int32_t inBar = int32_t((rel % s.BarTicks) / s.BeatTicks);
    Beat b;
    b.BeatsPerBar = s.BarTicks / s.BeatTicks;
    b.Bar = s.FirstBar + barInSegment;
    b.BarStart = s.Start + barInSegment * s.BarTicks;
    b.BarTicks = s.BarTicks;
    b.InBar = inBar;
    b.Start = b.BarStart + int64_t(inBar) * s.BeatTicks;
    b.Length = s.BeatTicks;
    b.Index = s.FirstBeat + barInSegment * b.BeatsPerBar + inBar;
    b.Denominator = s.Metre.Denominator;
    return b;
}

} // namespace rp
