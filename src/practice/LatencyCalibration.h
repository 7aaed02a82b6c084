#pragma once
// The arithmetic of the input-delay calibration: strokes played along with clicks at known times
// give the delay that lines them up.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rp {

struct CalibrationSettings {
    size_t MinStrokes = 16;        // strokes needed, the dropped first ones included
    size_t DroppedFirst = 4;       // the first strokes, while the pupil finds the beat
    double OutlierMads = 3.0;      // strokes further than this many median absolute deviations go
    double MadFloorMs = 1.0;       // a deviation below this counts as this (identical strokes)
    size_t MinKept = 10;           // strokes left after the outliers go, at least
    double MaxSpreadMs = 40.0;     // the kept strokes' standard deviation, at most
    double MaxOutlierShare = 0.25; // of the strokes looked at
    int32_t MaxDelayMs = 2000;     // the delay screen's limit
};

struct CalibrationResult {
    enum class Outcome { Proposed, TooFew, TooScattered };
    Outcome Result = Outcome::TooFew;
    double OffsetMs = 0; // median of stroke minus click: positive when strokes land late
    double SpreadMs = 0; // standard deviation of the kept strokes
    int32_t DelayMs = 0; // the input delay that cancels the offset (the players add it to the music time)
    size_t Kept = 0;
    size_t Outliers = 0;
};

// Each stroke is matched with the click nearest to it; `clicks` must be in order. Strokes and
// clicks are seconds on one clock.
CalibrationResult Calibrate(std::span<const double> clicks, std::span<const double> strokes,
                            const CalibrationSettings& settings = {});

// What the pupil reads about a result.
std::string CalibrationText(const CalibrationResult& result, const CalibrationSettings& settings = {});

// The flash test (no sound): taps late on flashes by the display's delay and the input's. The
// input delay already cancels the sound's and the input's lateness, so what is left of the taps'
// is the picture's own: the notation is drawn that much earlier.
int32_t PictureOffsetMs(const CalibrationResult& flashes, int32_t inputDelayMs,
                        const CalibrationSettings& settings = {});
std::string PictureOffsetText(const CalibrationResult& flashes, int32_t pictureOffsetMs,
                              const CalibrationSettings& settings = {});

} // namespace rp
