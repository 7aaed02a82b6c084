#pragma once
// The practice pad's side of the frame protocol: its mode and metronome settings, the
// metronome itself, and the grading of strokes into running totals. Time is given by the
// caller (seconds on any steady scale), so the same model runs under a virtual clock in tests,
// the frame loop's clock in the app, and the wall clock in the D-Bus look-alike.

#include "device/pad/PadTolerances.h"
#include "device/pad/RhythmFigures.h"
#include "device/pad/ScriptedPupil.h"
#include "platform/ble/PadFrames.h"

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <span>

namespace rp {

enum class PadMode : uint8_t { Idle, Class, Metronome };

enum class StrokeGrade : uint8_t { OnTime, Early, Late, Stray };

struct PadTotals {
    int16_t Late = 0;
    int16_t OnTime = 0;
    int16_t Early = 0;
    int16_t Missed = 0;
    bool operator==(const PadTotals&) const = default;
};

class PadSimulator {
public:
    using FrameSink = std::function<void(const Bytes& frame)>;

    explicit PadSimulator(RhythmFigures figures = RhythmFigures::Defaults(), PadTolerances tolerances = {});

    // Where the pad's frames go (the receive characteristic).
    void SetFrameSink(FrameSink sink) { mSink = std::move(sink); }
    void SetTolerances(PadTolerances tolerances) { mTolerances = tolerances; }
    void SetFigures(RhythmFigures figures) { mFigures = std::move(figures); }
    // Start the metronome as soon as settings arrive in metronome mode, as if the pupil had
    // pressed the pad's button (so a desk without hands still gets beats). Once the app has
    // stopped the metronome, settings only change it until the pupil starts it again.
    void SetAutoStart(bool autoStart) { mAutoStart = autoStart; }
    void SetPupil(std::optional<PupilSettings> pupil);

    // A frame the app wrote to the pad's send characteristic.
    void Receive(std::span<const uint8_t> frame, double now);
    // The pupil hit the pad.
    StrokeGrade Stroke(double at, uint8_t strength = 100);
    // The pad's own start/stop button.
    void PressStartStop(double now);
    // Runs beats, scripted strokes and misses that fell due up to `now`.
    void Advance(double now);

    PadMode Mode() const { return mMode; }
    bool Running() const { return mRunning; }
    uint8_t MeterValue() const { return mMeter; }
    uint8_t NoteValue() const { return mNote; }
    uint8_t Bpm() const { return mBpm; }
    PadTotals Totals() const { return mTotals; }
    // Seconds of the next beat, or +infinity when the metronome is not running.
    double NextEventTime() const;

private:
    struct Expected {
        double Time;
        int64_t Beat;
    };

    void Emit(const Bytes& frame);
    void ApplySetting(std::span<const uint8_t> frame, double now);
    void ApplyControl(std::span<const uint8_t> frame, double now);
    void StartMetronome(double now);
    void StopMetronome();
    // A new tempo while playing: the grid goes on from the beat lit last at the new beat length.
    void Retime(double oldBeat, double now);
    double BeatSeconds() const { return 60.0 / mBpm; }
    double BeatTime(int64_t beat) const { return mStartTime + beat * BeatSeconds(); }
    uint8_t BeatNumber(int64_t beat) const { return static_cast<uint8_t>(beat % mMeter + 1); }
    void Schedule(double upTo);
    // Runs events before `now` (and at `now` when `inclusive`).
    void RunUntil(double now, bool inclusive);
    StrokeGrade Grade(double at, uint8_t strength);
    double MissDeadline(const Expected& expected) const;
    static void Bump(int16_t& total);
    void SendTotals(uint8_t strokeCount, uint8_t beatNumber);

    RhythmFigures mFigures;
    PadTolerances mTolerances;
    FrameSink mSink;
    bool mAutoStart = true;
    bool mStoppedByApp = false; // since metronome mode was entered
    std::optional<ScriptedPupil> mPupil;

    PadMode mMode = PadMode::Idle;
    uint8_t mMeter = 1;
    uint8_t mNote = 1;
    uint8_t mBpm = 60;

    bool mRunning = false;
    double mStartTime = 0;
    int64_t mNextBeat = 0;                                            // next beat to light
    int64_t mScheduledBeats = 0;                                      // beats whose expected strokes are queued
    double mRescheduledAt = -std::numeric_limits<double>::infinity(); // time of the last retime
    int64_t mGradedBeat = -1;                                         // beat of the last graded stroke
    int mGradedInBeat = 0;
    std::deque<Expected> mExpected;   // ungraded, by time
    std::deque<double> mPupilStrokes; // by time
    PadTotals mTotals;
};

} // namespace rp
