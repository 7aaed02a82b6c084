/*
 * Condenses the timing offsets of a run's strokes into a mean, a spread, a histogram and a mean
 * per beat, and words them for the player. Of does the calculation once; the text methods only
 * read its result and return empty text when there is nothing to say. The histogram can also be
 * written as text and read back.
 */
#include "score/TimingSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rp {

// Offsets beyond either end fall into the outermost bins, so the histogram's total equals the
// number of strokes.
int TimingSummary::BinOf(double offsetMs)
{
    const int bin = static_cast<int>(std::floor((offsetMs + kRangeMs) / kBinMs));
    return std::clamp(bin, 0, kBins - 1);
}

TimingSummary TimingSummary::Of(std::span<const StrokeTiming> strokes)
{
    TimingSummary s;
    if (strokes.empty()) return s;
    double sum = 0;
    std::map<int32_t, double> beatSums;
    for (const StrokeTiming& t : strokes) {
        sum += t.OffsetMs;
        ++s.Histogram[static_cast<size_t>(BinOf(t.OffsetMs))];
        beatSums[t.Beat] += t.OffsetMs;
        ++s.ByBeat[t.Beat].Count;
    }
    s.Count = static_cast<int32_t>(strokes.size());
    s.MeanMs = sum / s.Count;
    // The spread needs the finished mean, hence a second pass. It divides by the full count:
    // offsets 10 and 20 give mean 15 and spread 5.
    double squares = 0;
    for (const StrokeTiming& t : strokes) squares += (t.OffsetMs - s.MeanMs) * (t.OffsetMs - s.MeanMs);
    s.SpreadMs = std::sqrt(squares / s.Count);
    // Entries exist only for beats with a stroke, so Count is at least 1.
    for (auto& [beat, mean] : s.ByBeat) mean.MeanMs = beatSums[beat] / mean.Count;
    return s;
}

namespace {

// Drops the sign, which the callers put into words: -12.6 becomes "13".
std::string Ms(double ms)
{
    return std::to_string(static_cast<long>(std::lround(std::fabs(ms))));
}

} // namespace

std::string TimingSummary::MeanText() const
{
    if (Count == 0) return {};
    if (std::fabs(MeanMs) < kOnTimeMs) return "很准";
    return (MeanMs > 0 ? "平均晚 " : "平均早 ") + Ms(MeanMs) + " 毫秒";
}

std::string TimingSummary::SpreadText() const
{
    if (Count == 0) return {};
    return "稳定度 ±" + Ms(SpreadMs) + " 毫秒";
}

std::string TimingSummary::TendencyText() const
{
    // One beat alone is the whole run: nothing stands out from itself.
    if (ByBeat.size() < 2) return {};
    // The beat furthest from the run's mean; of two as far, the one further from its notes.
    const std::pair<const int32_t, BeatMean>* most = nullptr;
    auto apartOf = [this](const BeatMean& b) { return std::fabs(b.MeanMs - MeanMs); };
    for (const auto& entry : ByBeat) {
        if (!most) {
            most = &entry;
            continue;
        }
        const double a = apartOf(entry.second), b = apartOf(most->second);
        // The tolerance keeps rounding from settling a tie. Beats averaging 10 and 30 around a run
        // mean of 20 are equally far, and 30 wins as further from its notes.
        const bool further = a > b + 1e-9;
        const bool asFar = std::fabs(a - b) <= 1e-9;
        if (further || (asFar && std::fabs(entry.second.MeanMs) > std::fabs(most->second.MeanMs))) most = &entry;
    }
    // The sign is relative to the run, not the notes: a beat 10 ms late in a run averaging 30 ms
    // late counts as fast.
    const double apart = most->second.MeanMs - MeanMs;
    if (std::fabs(apart) <= kTendencyMs) return {};
    return "第" + std::to_string(most->first) + (apart < 0 ? "拍偏快" : "拍偏慢");
}

std::string TimingSummary::HistogramText() const
{
    std::string out;
    for (size_t i = 0; i < Histogram.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(Histogram[i]);
    }
    return out;
}

// Accepts exactly kBins comma-separated counts with nothing before, between or after them, the
// form HistogramText writes. `out` changes only on success.
bool TimingSummary::ParseHistogram(const std::string& text, std::array<int32_t, kBins>& out)
{
    std::array<int32_t, kBins> counts{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < kBins; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return false;
            ++at;
        }
        auto [next, ec] = std::from_chars(at, end, counts[static_cast<size_t>(i)]);
        // from_chars reports overflow as an error but accepts a minus sign, so negative counts
        // need their own test.
        if (ec != std::errc() || counts[static_cast<size_t>(i)] < 0) return false;
        at = next;
    }
    if (at != end) return false;
    out = counts;
    return true;
}

} // namespace rp
