/*
 * Models the pad as a state machine driven by the times its caller passes in. App frames enter
 * through Receive, which first catches up with the clock and then changes settings or mode;
 * answers leave through the frame sink. While the metronome runs, Schedule queues expected strokes
 * ahead of time and RunUntil handles beats, scripted strokes and misses in time order. Live and
 * scripted strokes both end in Grade, which uses up one expected stroke and sends new totals.
 * Times should not run backwards, because events already handled are not undone.
 */
#include "device/pad/PadSimulator.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Tolerance edges are inclusive; times in seconds carry rounding errors far below this.
constexpr double kEdge = 1e-6;

bool ValidSetting(const SettingFrameData& s)
{
    // BeatNumber takes a remainder by the meter and BeatSeconds divides by the tempo, so neither
    // may be 0.
    return s.Meter >= 1 && s.Meter <= 4 && s.Note <= 8 && s.Bpm >= 1;
}

} // namespace

PadSimulator::PadSimulator(RhythmFigures figures, PadTolerances tolerances)
    : mFigures(std::move(figures)), mTolerances(tolerances)
{}

void PadSimulator::SetPupil(std::optional<PupilSettings> pupil)
{
    // The pupil is rebuilt even when one is set, so its random sequence starts again from the
    // seed.
    if (pupil)
        mPupil.emplace(*pupil);
    else
        mPupil.reset();
    // Hits planned by the previous pupil are dropped; the new one answers only strokes scheduled
    // from here on.
    mPupilStrokes.clear();
}

void PadSimulator::Receive(std::span<const uint8_t> frame, double now)
{
    // Events due by now must run under the old settings and mode before the frame changes them.
    Advance(now);
    if (frame.empty()) return;
    switch (static_cast<BLEMessage>(FrameType(frame))) {
        case BLEMessage::SettingMetronomeFrame:
            ApplySetting(frame, now);
            break;
        case BLEMessage::ControlFrame:
            ApplyControl(frame, now);
            break;
        default:
            Emit(BuildErrorFrame(FrameType(frame), static_cast<uint8_t>(PadErrorCode::UnknownFrame)));
            break;
    }
}

void PadSimulator::ApplySetting(std::span<const uint8_t> frame, double now)
{
    // Byte 4 is not checked: the app writes 0 there and its test frame writes a sum.
    auto setting = ReadSettingFrame(frame);
    // A refused setting changes nothing, and a running exercise goes on.
    if (!ValidSetting(setting)) {
        Emit(BuildErrorFrame(static_cast<uint8_t>(BLEMessage::SettingMetronomeFrame),
                             static_cast<uint8_t>(PadErrorCode::BadSetting)));
        return;
    }
    // Only the tempo changes while it plays (the trainer's speed builder at a bar line): the
    // exercise goes on, its totals kept, at the new tempo from the beat lit last.
    const bool tempoOnly = mRunning && setting.Meter == mMeter && setting.Note == mNote;
    // Read before mBpm changes, since Retime needs the old beat length to find when the last beat
    // was lit.
    const double oldBeat = BeatSeconds();
    mMeter = setting.Meter;
    mNote = setting.Note;
    mBpm = setting.Bpm;
    Emit(BuildCheckedSettingFrame(mMeter, mNote, mBpm));
    if (tempoOnly) {
        Retime(oldBeat, now);
    } else if (mRunning) {
        StartMetronome(now); // new exercise with the new settings
    } else if (mMode == PadMode::Metronome && mAutoStart && !mStoppedByApp) {
        StartMetronome(now);
        Emit(BuildControlFrame(ConrolByte::CtrlMetronomeModeStart));
    }
}

void PadSimulator::ApplyControl(std::span<const uint8_t> frame, double now)
{
    auto command = ReadControlFrame(frame).Command;
    switch (static_cast<ConrolByte>(command)) {
        case ConrolByte::CtrlClassModeStart:
            StopMetronome();
            mMode = PadMode::Class;
            break;
        case ConrolByte::CtrlClassModeStop:
            // Outside class mode this changes nothing, but the command is still acknowledged
            // below.
            if (mMode == PadMode::Class) mMode = PadMode::Idle;
            break;
        case ConrolByte::CtrlMetronomeModeStart:
            mMode = PadMode::Metronome;
            // A start while already running keeps the beat grid and the totals.
            if (!mRunning) StartMetronome(now);
            break;
        case ConrolByte::CtrlMetronomeModeStop:
            StopMetronome();
            // Keeps ApplySetting from starting the metronome by itself until the mode is entered
            // or left, or the pad's button starts it.
            mStoppedByApp = true;
            break;
        case ConrolByte::CtrlMetronomeModeEnter:
            if (mMode != PadMode::Metronome) StopMetronome();
            mMode = PadMode::Metronome;
            mStoppedByApp = false;
            break;
        case ConrolByte::CtrlMetronomeModeExit:
            StopMetronome();
            mMode = PadMode::Idle;
            mStoppedByApp = false;
            break;
        default:
            Emit(BuildErrorFrame(static_cast<uint8_t>(BLEMessage::ControlFrame),
                                 static_cast<uint8_t>(PadErrorCode::BadCommand)));
            return;
    }
    Emit(BuildRespondFrame(static_cast<uint8_t>(BLEMessage::ControlFrame), command));
}

void PadSimulator::PressStartStop(double now)
{
    Advance(now);
    if (mRunning) {
        // Unlike a stop from the app, this leaves mStoppedByApp alone, so a later setting may
        // start the metronome again.
        StopMetronome();
        Emit(BuildControlFrame(ConrolByte::CtrlMetronomeModeStop));
    } else {
        mMode = PadMode::Metronome;
        mStoppedByApp = false;
        StartMetronome(now);
        Emit(BuildControlFrame(ConrolByte::CtrlMetronomeModeStart));
    }
}

StrokeGrade PadSimulator::Stroke(double at, uint8_t strength)
{
    // A stroke exactly at a deadline still counts for that expected stroke.
    RunUntil(at, false);
    if (!mRunning) return StrokeGrade::Stray;
    return Grade(at, strength);
}

void PadSimulator::Advance(double now)
{
    RunUntil(now, true);
}

// Takes the earliest of the next beat, the first scripted stroke and the first miss deadline.
// Looking at the fronts is enough because both queues are kept in time order.
double PadSimulator::NextEventTime() const
{
    if (!mRunning) return kInfinity;
    double next = BeatTime(mNextBeat);
    if (!mPupilStrokes.empty()) next = std::min(next, mPupilStrokes.front());
    if (!mExpected.empty()) next = std::min(next, MissDeadline(mExpected.front()));
    return next;
}

void PadSimulator::Emit(const Bytes& frame)
{
    if (mSink) mSink(frame);
}

// Sends nothing itself: beat 0 is due exactly at `now` and is lit by the next Advance that reaches
// it.
void PadSimulator::StartMetronome(double now)
{
    mRunning = true;
    mStartTime = now;
    mNextBeat = 0;
    mScheduledBeats = 0;
    mGradedBeat = -1;
    mGradedInBeat = 0;
    mRescheduledAt = -kInfinity;
    mExpected.clear();
    mPupilStrokes.clear();
    mTotals = {};
}

void PadSimulator::Retime(double oldBeat, double now)
{
    const int64_t lit = std::max<int64_t>(mNextBeat - 1, 0);
    const double anchor = mStartTime + double(lit) * oldBeat;
    mStartTime = anchor - double(lit) * BeatSeconds();
    // Strokes still to come are expected on the new grid; those already due keep their time.
    std::erase_if(mExpected, [now](const Expected& e) { return e.Time > now; });
    std::erase_if(mPupilStrokes, [now](double t) { return t > now; });
    // Schedule goes over the lit beat again to queue its remaining strokes at the new tempo;
    // mRescheduledAt keeps it from queuing those already due a second time.
    mScheduledBeats = std::min(mScheduledBeats, lit);
    mRescheduledAt = now;
}

// Strokes still waiting are dropped without counting as missed, and the totals stay readable until
// the next start.
void PadSimulator::StopMetronome()
{
    mRunning = false;
    mExpected.clear();
    mPupilStrokes.clear();
}

void PadSimulator::Schedule(double upTo)
{
    // Expected strokes must be known before anyone can hit early for them; a scripted pupil
    // may be early by several spreads.
    double lookahead = mTolerances.GradeWindowMs / 1000.0 + 1.0;
    // With the default tolerances and a spread of 20 ms this gives 0.15 + 1.0 + 0.12 = 1.27
    // seconds.
    if (mPupil)
        lookahead +=
            6.0 * std::abs(mPupil->Settings().SpreadMs) / 1000.0 + std::abs(mPupil->Settings().BiasMs) / 1000.0;
    while (BeatTime(mScheduledBeats) - lookahead <= upTo) {
        int64_t beat = mScheduledBeats++;
        for (float offset : mFigures.Strokes(mNote)) {
            double time = BeatTime(beat) + offset * BeatSeconds();
            if (time <= mRescheduledAt) continue; // due before a retime: still expected at its old time
            mExpected.push_back({time, beat});
            if (!mPupil) continue;
            if (auto hit = mPupil->Respond(time)) {
                // Random errors can put a later stroke's hit before an earlier one's, so each is
                // inserted in order; RunUntil looks only at the front.
                mPupilStrokes.insert(std::upper_bound(mPupilStrokes.begin(), mPupilStrokes.end(), *hit), *hit);
            }
        }
    }
}

void PadSimulator::RunUntil(double now, bool inclusive)
{
    while (mRunning) {
        Schedule(now);
        double beat = BeatTime(mNextBeat);
        double stroke = mPupilStrokes.empty() ? kInfinity : mPupilStrokes.front();
        double miss = mExpected.empty() ? kInfinity : MissDeadline(mExpected.front());
        double next = std::min({beat, stroke, miss});
        if (inclusive ? next > now : next >= now) break;
        // On a tie the stroke goes first, so a hit right at the deadline is graded before its
        // expected stroke can be missed.
        if (stroke == next) {
            mPupilStrokes.pop_front();
            Grade(stroke, 100);
        } else if (miss == next) {
            mExpected.pop_front();
            // A miss sends no frame of its own; the app sees it in the next totals.
            Bump(mTotals.Missed);
        } else {
            SendTotals(1, BeatNumber(mNextBeat));
            ++mNextBeat;
        }
    }
}

// Matches the stroke to the nearest ungraded expected one, the earlier on a tie. With default
// tolerances and a stroke expected at 1.0, a hit at 0.96 is 40 ms early and still on time, while
// one at 1.06 is late. With nothing in the window it is stray: no frame, no change to the totals.
StrokeGrade PadSimulator::Grade(double at, uint8_t strength)
{
    double window = mTolerances.GradeWindowMs / 1000.0 + kEdge;
    auto best = mExpected.end();
    double bestDistance = kInfinity;
    for (auto it = mExpected.begin(); it != mExpected.end() && it->Time <= at + window; ++it) {
        double distance = std::abs(at - it->Time);
        if (distance <= window && distance < bestDistance) {
            best = it;
            bestDistance = distance;
        }
    }
    if (best == mExpected.end()) return StrokeGrade::Stray;

    Expected expected = *best;
    // Removed so that a second hit cannot score the same expected stroke.
    mExpected.erase(best);
    double errorMs = (at - expected.Time) * 1000.0;
    StrokeGrade grade;
    BeatSpeed speed;
    if (std::abs(errorMs) <= mTolerances.OnTimeMs + kEdge * 1000.0) {
        grade = StrokeGrade::OnTime;
        speed = BeatSpeed::SpeedRight;
        Bump(mTotals.OnTime);
    } else if (errorMs < 0) {
        grade = StrokeGrade::Early;
        speed = BeatSpeed::SpeedFast;
        Bump(mTotals.Early);
    } else {
        grade = StrokeGrade::Late;
        speed = BeatSpeed::SpeedSlow;
        Bump(mTotals.Late);
    }

    // Counts strokes graded within the beat, not places in the figure: if the first is missed, the
    // second gets marker 1.
    if (expected.Beat != mGradedBeat) {
        mGradedBeat = expected.Beat;
        mGradedInBeat = 0;
    }
    ++mGradedInBeat;
    uint8_t beatNumber = BeatNumber(expected.Beat);
    auto marker = static_cast<uint8_t>(std::min(mGradedInBeat, 255));
    Emit(BuildBeatFrame({marker, beatNumber, strength, static_cast<uint8_t>(speed)}));
    // Totals-only frame: a stroke count other than 1 so that it lights no beat.
    SendTotals(static_cast<uint8_t>(std::min(mGradedInBeat + 1, 255)), beatNumber);
    return grade;
}

double PadSimulator::MissDeadline(const Expected& expected) const
{
    // Uses the same window and edge as Grade, so no stroke is given up while it could still be
    // matched.
    return expected.Time + mTolerances.GradeWindowMs / 1000.0 + kEdge;
}

void PadSimulator::Bump(int16_t& total)
{
    // Stops at 32767 instead of wrapping to a negative total.
    if (total < std::numeric_limits<int16_t>::max()) ++total;
}

void PadSimulator::SendTotals(uint8_t strokeCount, uint8_t beatNumber)
{
    Emit(BuildMetronomeFrame({strokeCount, beatNumber, mTotals.Late, mTotals.OnTime, mTotals.Early, mTotals.Missed}));
}

} // namespace rp
