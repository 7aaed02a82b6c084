#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

// Bars and beats along a score's metre changes, in score ticks (480 a quarter) from the file's
// start. A beat is one of the signature's denominator.
class MetreMap {
public:
    struct Signature {
        int32_t Numerator = 4;
        int32_t Denominator = 4;
        bool operator==(const Signature&) const = default;
    };
    struct Segment {
        int64_t Start = 0;
        int64_t FirstBar = 0; // global bar index, from 0
        int64_t FirstBeat = 0;
        Signature Metre;
        int32_t BarTicks = 1920;
        int32_t BeatTicks = 480;
    };
    struct Beat {
        int64_t Index = 0; // global, from 0
        int64_t Start = 0;
        int32_t Length = 480;
        int64_t Bar = 0; // global, from 0
        int32_t InBar = 0;
        int64_t BarStart = 0;
        int32_t BarTicks = 1920;
        int32_t BeatsPerBar = 4;
        int32_t Denominator = 4;
    };

    // `changes` are (score tick, signature) in tick order; one that falls inside a bar starts at
    // that bar's end (a 32nd early still counts as on the bar line). Half and whole beats are
    // counted as quarters (2/2 is written 4/4), since the score cannot count them; a beat
    // shorter than a 32nd is refused.
    [[nodiscard]] static tl::expected<MetreMap, std::string>
    Build(const std::vector<std::pair<int64_t, Signature>>& changes);

    Beat BeatAt(int64_t tick) const;
    const std::vector<Segment>& Segments() const { return mSegments; }

private:
    std::vector<Segment> mSegments;
};

} // namespace rp
