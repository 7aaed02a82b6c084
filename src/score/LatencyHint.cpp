/*
 * Keeps a short history of mean offsets and turns it into an offer once it leans steadily one way.
 * Push adds a mean, Offer judges the newest kRuns of them, and Encode and Decode carry the list to
 * text and back. The functions share no state, so the caller holds the list between calls.
 */
#include "score/LatencyHint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rp {

std::vector<double> LatencyHint::Push(std::vector<double> recent, double mean)
{
    if (!std::isfinite(mean)) return recent;
    recent.push_back(mean);
    if (recent.size() > kRuns) recent.erase(recent.begin(), recent.end() - kRuns);
    return recent;
}

std::optional<std::string> LatencyHint::Offer(const std::vector<double>& recent)
{
    if (recent.size() < kRuns) return std::nullopt;
    const auto last = recent.end() - kRuns;
    if (std::all_of(last, recent.end(), [](double m) { return m > kBeyondMs; }))
        return std::string("好像一直偏晚，要校准延迟吗？");
    // Both tests are strict: a single mean of exactly 25 or -25, or on the other side, withholds
    // the offer.
    if (std::all_of(last, recent.end(), [](double m) { return m < -kBeyondMs; }))
        return std::string("好像一直偏早，要校准延迟吗？");
    return std::nullopt;
}

std::string LatencyHint::Encode(const std::vector<double>& recent)
{
    std::string out;
    for (double m : recent) {
        char buf[32];
        // One decimal is kept, so 25.04 comes back as 25.0 and no longer counts as beyond
        // kBeyondMs.
        std::snprintf(buf, sizeof buf, "%.1f", m);
        if (!out.empty()) out += ',';
        out += buf;
    }
    return out;
}

std::vector<double> LatencyHint::Decode(const std::string& text)
{
    std::vector<double> out;
    size_t at = 0;
    while (at <= text.size() && !text.empty()) {
        // Without a further comma the item runs to the end of the text, and `at` then passes the
        // size, which ends the loop.
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        char* end = nullptr;
        const double v = std::strtod(item.c_str(), &end);
        if (!item.empty() && end && *end == '\0' && std::isfinite(v)) out.push_back(v);
        at = comma + 1;
    }
    if (out.size() > kRuns) out.erase(out.begin(), out.end() - kRuns);
    return out;
}

} // namespace rp
