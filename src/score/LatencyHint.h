#pragma once
// When run after run lands on the same side of the notes by more than a latency would explain away,
// the delay is more likely wrong than the pupil: the result then offers the calibration, once.

#include <optional>
#include <string>
#include <vector>

namespace rp {

struct LatencyHint {
    static constexpr size_t kRuns = 5;
    static constexpr double kBeyondMs = 25;

    // The last runs' mean offsets with `mean` added, the oldest dropped past kRuns.
    static std::vector<double> Push(std::vector<double> recent, double mean);
    // The offer when the last kRuns means are all beyond kBeyondMs on the same side.
    static std::optional<std::string> Offer(const std::vector<double>& recent);

    // The means as kept in the preferences ("12.5,-3"); unreadable entries are dropped.
    static std::string Encode(const std::vector<double>& recent);
    static std::vector<double> Decode(const std::string& text);
};

} // namespace rp
