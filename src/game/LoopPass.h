#pragma once

#include <cstdint>
#include <optional>

namespace rp {

// A loop between two bar lines, in song seconds (any origin, as long as both ends share it).
struct LoopSpan {
    double Start = 0;
    double End = 0;

    bool Valid() const { return End > Start; }
    double Length() const { return End - Start; }
    // Where the music goes once it has reached `t` at or past the end: as far past the start as it
    // ran past the end (whole loops taken off), so the seam loses no time. None before the end.
    std::optional<double> WrapTo(double t) const;
};

// The bar lines of a meter, one every `numerator` beats from the first note (song time 0).
class BarLines {
public:
    BarLines(float bpm, int numerator);

    double Bar() const { return mBar; }
    // The bar line nearest `t`, between the first note and `last` (the song's last bar line).
    double Nearest(double t, double last) const;
    // 1 for the bar starting at the first note.
    int32_t Number(double barLine) const;

private:
    double mBar = 0;
};

// The two ends the pause panel sets. Either may come first; a loop needs both or only its end
// (it then starts at the first note). Equal ends make a loop of one bar.
class LoopMarks {
public:
    void SetStart(double barLine) { mStart = barLine; }
    void SetEnd(double barLine) { mEnd = barLine; }
    void Clear() { mStart.reset(), mEnd.reset(); }
    const std::optional<double>& Start() const { return mStart; }
    const std::optional<double>& End() const { return mEnd; }
    std::optional<LoopSpan> Span(double bar) const;

private:
    std::optional<double> mStart, mEnd;
};

// What one pass over the loop scored.
struct PassResult {
    int32_t Number = 0; // 1 for the first pass
    int32_t Hits = 0;
    int32_t Misses = 0;
    int32_t Notes = 0;
    // Hits of the loop's notes in percent, rounded down; 0 for a loop without notes.
    int32_t RatePercent() const;
    bool Complete() const { return Hits + Misses >= Notes; }
};

// Passes over a loop, each judged on its own: the notes settled in the current pass count for
// it alone.
class LoopPasses {
public:
    // The first pass over a loop of `notes` notes.
    void Begin(int32_t notes);
    void Settle(bool hit);
    // The current pass ends, the next begins; returns the one that ended.
    PassResult Close();
    const PassResult& Current() const { return mCurrent; }
    bool Active() const { return mCurrent.Number > 0; }
    void Reset() { mCurrent = {}; }

private:
    PassResult mCurrent;
};

} // namespace rp
