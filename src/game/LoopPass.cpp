/*
 * Does the arithmetic of looping: where an overrun lands, which bar line is nearest, what span two
 * marks make, and how each pass scored.
 */
#include "game/LoopPass.h"

#include <algorithm>
#include <cmath>

namespace rp {

std::optional<double> LoopSpan::WrapTo(double t) const
{
    // Written as a negated comparison so that a NaN time also gives no wrap.
    if (!Valid() || !(t >= End)) return std::nullopt;
    // In a loop from 4 to 12, time 12.3 goes to 4.3, and 20.5, more than a whole loop over, goes
    // to 4.5.
    return Start + std::fmod(t - End, Length());
}

BarLines::BarLines(float bpm, int numerator)
{
    if (std::isfinite(bpm) && bpm > 0) mBar = std::max(numerator, 1) * 60.0 / double(bpm);
}

double BarLines::Nearest(double t, double last) const
{
    if (mBar <= 0 || !std::isfinite(t)) return 0;
    // The small addend keeps the last bar line when the division lands a hair under a whole
    // number.
    const double bars = std::floor(std::max(last, 0.0) / mBar + 1e-9);
    return std::clamp(std::round(t / mBar), 0.0, bars) * mBar;
}

int32_t BarLines::Number(double barLine) const
{
    return mBar > 0 ? static_cast<int32_t>(std::lround(barLine / mBar)) + 1 : 1;
}

std::optional<LoopSpan> LoopMarks::Span(double bar) const
{
    if (!mEnd) return std::nullopt;
    const double a = mStart.value_or(0.0), b = *mEnd;
    // Both marks on one line mean the single bar that starts there.
    if (a == b) return bar > 0 ? std::optional<LoopSpan>(LoopSpan{a, a + bar}) : std::nullopt;
    return LoopSpan{std::min(a, b), std::max(a, b)};
}

int32_t PassResult::RatePercent() const
{
    return Notes > 0 ? static_cast<int32_t>(int64_t(Hits) * 100 / Notes) : 0;
}

void LoopPasses::Begin(int32_t notes)
{
    mCurrent = {1, 0, 0, std::max(notes, 0)};
}

void LoopPasses::Settle(bool hit)
{
    if (!Active()) return;
    ++(hit ? mCurrent.Hits : mCurrent.Misses);
}

PassResult LoopPasses::Close()
{
    const PassResult closed = mCurrent;
    // The next pass keeps the note total and starts its counts from zero.
    if (Active()) mCurrent = {closed.Number + 1, 0, 0, closed.Notes};
    return closed;
}

} // namespace rp
