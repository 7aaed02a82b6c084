#pragma once
// How a run's strokes sat against their notes: the mean offset (rushing or dragging), the spread
// (how steady), a histogram for the hit-error bar and the mean per beat of the bar, from which
// one sentence says where the pupil rushes or drags.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace rp {

// One judged stroke: its offset from the note in milliseconds (positive: late) and where the note
// sits in its bar (beat from 1, and the sixteenth inside that beat from 0).
struct StrokeTiming {
    float OffsetMs = 0;
    int32_t Beat = 1;
    int32_t Subdivision = 0;
};

class TimingSummary {
public:
    static constexpr int kBinMs = 10;
    static constexpr int kRangeMs = 150;
    static constexpr int kBins = 2 * kRangeMs / kBinMs;
    // A beat stands out when its mean differs from the run's by more than this.
    static constexpr double kTendencyMs = 15;
    // A mean closer to zero than this reads as on time.
    static constexpr double kOnTimeMs = 5;

    struct BeatMean {
        double MeanMs = 0;
        int32_t Count = 0;
    };

    static TimingSummary Of(std::span<const StrokeTiming> strokes);

    int32_t Count = 0;
    double MeanMs = 0;
    double SpreadMs = 0; // standard deviation
    // Bin i holds offsets in [-150 + 10 i, -140 + 10 i); offsets past either end count in the end bins.
    std::array<int32_t, kBins> Histogram{};
    std::map<int32_t, BeatMean> ByBeat;

    static int BinOf(double offsetMs);

    // "平均晚 12 毫秒", "平均早 8 毫秒" or "很准"; empty without strokes.
    std::string MeanText() const;
    // "稳定度 ±9 毫秒"; empty without strokes.
    std::string SpreadText() const;
    // "第3拍偏快" or "第2拍偏慢" for the beat that stands out most, when one does; else empty.
    std::string TendencyText() const;

    // The histogram as the record upload carries it: the counts separated by commas.
    std::string HistogramText() const;
    // Back from that text; false (and nothing changed) when it is not kBins counts.
    static bool ParseHistogram(const std::string& text, std::array<int32_t, kBins>& out);
};

} // namespace rp
