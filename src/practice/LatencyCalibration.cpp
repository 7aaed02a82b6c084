/*
 * Turns strokes played along with clicks or flashes into a delay and the text shown for it.
 * Calibrate drops the first strokes, measures the rest against their nearest click, discards
 * outliers around the median and judges the spread of what is left. Its result goes to
 * CalibrationText, or for the flash test through PictureOffsetMs to PictureOffsetText. The offset
 * is a median, so a few wild strokes shift it little.
 */
#include "practice/LatencyCalibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rp {

namespace {

// Sorts its own copy, so the caller's order survives. Needs at least one value; Calibrate's size
// check leaves at least one offset.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Stroke minus the nearest click, in milliseconds.
double OffsetMs(std::span<const double> clicks, double stroke)
{
    // Needs a non-empty list of clicks. A stroke exactly halfway goes to the earlier click: clicks
    // 1.0 and 1.5 with stroke 1.25 give +250 ms.
    auto after = std::lower_bound(clicks.begin(), clicks.end(), stroke);
    double nearest = 0;
    if (after == clicks.end())
        nearest = *(after - 1);
    else if (after == clicks.begin())
        nearest = *after;
    else
        nearest = (*after - stroke) < (stroke - *(after - 1)) ? *after : *(after - 1);
    return (stroke - nearest) * 1000.0;
}

} // namespace

CalibrationResult Calibrate(std::span<const double> clicks, std::span<const double> strokes,
                            const CalibrationSettings& settings)
{
    CalibrationResult result;
    // Returning here leaves the default outcome, TooFew. The DroppedFirst test matters when
    // MinStrokes is set no higher than it.
    if (clicks.empty() || strokes.size() < settings.MinStrokes || strokes.size() <= settings.DroppedFirst)
        return result;

    std::vector<double> offsets;
    for (size_t i = settings.DroppedFirst; i < strokes.size(); ++i) offsets.push_back(OffsetMs(clicks, strokes[i]));
    const double median = Median(offsets);
    std::vector<double> deviations;
    for (double o : offsets) deviations.push_back(std::abs(o - median));
    // Offsets 20, 20, 20 and 22 have a median deviation of 0, which would throw out the 22; the
    // floor of 1 ms allows 3 ms and keeps it.
    const double mad = std::max(Median(deviations), settings.MadFloorMs);

    std::vector<double> kept;
    for (double o : offsets) {
        if (std::abs(o - median) <= settings.OutlierMads * mad) kept.push_back(o);
    }
    result.Kept = kept.size();
    result.Outliers = offsets.size() - kept.size();
    // The outcome is still TooFew here, but Kept and Outliers are already filled in.
    if (kept.size() < settings.MinKept) return result;

    result.OffsetMs = Median(kept);
    double mean = 0;
    for (double o : kept) mean += o;
    mean /= static_cast<double>(kept.size());
    double squares = 0;
    for (double o : kept) squares += (o - mean) * (o - mean);
    result.SpreadMs = std::sqrt(squares / static_cast<double>(kept.size()));

    // Either test is enough. With 16 offsets, 4 outliers equal the 0.25 share and pass, while 5
    // exceed it.
    const bool scattered =
        result.SpreadMs > settings.MaxSpreadMs ||
        static_cast<double>(result.Outliers) > settings.MaxOutlierShare * static_cast<double>(offsets.size());
    result.Result = scattered ? CalibrationResult::Outcome::TooScattered : CalibrationResult::Outcome::Proposed;
    // The sign flips because late strokes need a negative delay: an offset of 35.4 gives -35. It
    // is filled in for a scattered result too.
    const long delay = -std::lround(result.OffsetMs);
    result.DelayMs = static_cast<int32_t>(std::clamp<long>(delay, -settings.MaxDelayMs, settings.MaxDelayMs));
    return result;
}

// The text quotes MinStrokes, so pass the settings that Calibrate was given.
std::string CalibrationText(const CalibrationResult& result, const CalibrationSettings& settings)
{
    char text[256];
    switch (result.Result) {
        case CalibrationResult::Outcome::TooFew:
            std::snprintf(text, sizeof text, "敲击太少，无法校准：请跟着咔嗒声至少敲击 %zu 次。", settings.MinStrokes);
            break;
        case CalibrationResult::Outcome::TooScattered:
            std::snprintf(text, sizeof text, "敲击太分散（±%.0f 毫秒），无法校准：请跟着咔嗒声均匀敲击后再试。",
                          result.SpreadMs);
            break;
        case CalibrationResult::Outcome::Proposed:
            std::snprintf(text, sizeof text, "敲击平均%s %.0f 毫秒（±%.0f 毫秒）。\n将输入延迟设为 %d 毫秒？",
                          result.OffsetMs >= 0 ? "晚" : "早", std::abs(result.OffsetMs), result.SpreadMs,
                          result.DelayMs);
            break;
    }
    return text;
}

int32_t PictureOffsetMs(const CalibrationResult& flashes, int32_t inputDelayMs, const CalibrationSettings& settings)
{
    // The input delay is signed: taps 120 ms late with a delay of -35 leave 85 ms for the picture.
    const long offset = std::lround(flashes.OffsetMs) + inputDelayMs;
    return static_cast<int32_t>(std::clamp<long>(offset, -settings.MaxDelayMs, settings.MaxDelayMs));
}

std::string PictureOffsetText(const CalibrationResult& flashes, int32_t pictureOffsetMs,
                              const CalibrationSettings& settings)
{
    char text[256];
    switch (flashes.Result) {
        case CalibrationResult::Outcome::TooFew:
            std::snprintf(text, sizeof text, "敲击太少，测不出画面延迟：请跟着闪光至少敲击 %zu 次。",
                          settings.MinStrokes);
            break;
        case CalibrationResult::Outcome::TooScattered:
            std::snprintf(text, sizeof text, "敲击太分散（±%.0f 毫秒），测不出画面延迟：请跟着闪光均匀敲击后再试。",
                          flashes.SpreadMs);
            break;
        case CalibrationResult::Outcome::Proposed:
            std::snprintf(text, sizeof text, "画面比声音%s %d 毫秒（±%.0f 毫秒）。\n将画面提前 %d 毫秒？",
                          pictureOffsetMs >= 0 ? "晚" : "早", std::abs(pictureOffsetMs), flashes.SpreadMs,
                          pictureOffsetMs);
            break;
    }
    return text;
}

} // namespace rp
