#include "device/pad/PadSimulator.h"

#include <gtest/gtest.h>

#include <vector>

namespace rp {
namespace {

// A pad whose frames are collected, entered into metronome mode with the given settings.
struct PadRig {
    PadSimulator Pad;
    std::vector<Bytes> Frames;

    explicit PadRig(PadTolerances tolerances = {}) : Pad(RhythmFigures::Defaults(), tolerances)
    {
        // The sink holds the rig's address, so a rig must stay where it was built.
        Pad.SetFrameSink([this](const Bytes& frame) { Frames.push_back(frame); });
    }

    void Start(Meter meter, Note note, int bpm, double at = 0.0)
    {
        // Mode before settings: it is settings received in metronome mode that start the exercise.
        Pad.Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeEnter), at);
        Pad.Receive(BuildSettingFrame(meter, note, bpm), at);
        // Drops the answers to the two frames above. The first beat is not lost with them, since
        // it is lit by the next Advance.
        Frames.clear();
    }

    std::vector<Bytes> OfType(BLEMessage type) const
    {
        std::vector<Bytes> out;
        for (const auto& f : Frames) {
            if (FrameType(f) == static_cast<uint8_t>(type)) out.push_back(f);
        }
        return out;
    }

    MetronomeFrameData LastTotals() const
    {
        auto frames = OfType(BLEMessage::MetronomeFrame);
        return frames.empty() ? MetronomeFrameData{} : ReadMetronomeFrame(frames.back());
    }
};

TEST(PadSimulator, EchoesValidSettingsAndRejectsBadOnes)
{
    PadRig rig;
    rig.Pad.Receive(BuildSettingFrame(Meter::ThreeFour, Note::Tercet, 90), 0.0);
    ASSERT_EQ(rig.Frames.size(), 1u);
    EXPECT_EQ(rig.Frames[0], (Bytes{207, 3, 5, 90, static_cast<uint8_t>(207 + 3 + 5 + 90)}));
    EXPECT_EQ(rig.Pad.MeterValue(), 3);
    EXPECT_EQ(rig.Pad.NoteValue(), 5);
    EXPECT_EQ(rig.Pad.Bpm(), 90);

    // Meter 0, figure 9, tempo 0 and a frame cut short are refused; settings stay.
    const Bytes bad[] = {{207, 0, 1, 60, 0}, {207, 1, 9, 60, 0}, {207, 1, 1, 0, 0}, {207, 2}};
    for (const auto& frame : bad) {
        rig.Frames.clear();
        rig.Pad.Receive(frame, 0.0);
        ASSERT_EQ(rig.Frames.size(), 1u);
        EXPECT_EQ(rig.Frames[0], (Bytes{203, 207, static_cast<uint8_t>(PadErrorCode::BadSetting)}));
        EXPECT_EQ(rig.Pad.MeterValue(), 3);
        EXPECT_EQ(rig.Pad.Bpm(), 90);
    }

    rig.Frames.clear();
    rig.Pad.Receive(Bytes{}, 0.0);
    EXPECT_TRUE(rig.Frames.empty());
    rig.Pad.Receive(Bytes{77, 1}, 0.0);
    ASSERT_EQ(rig.Frames.size(), 1u);
    EXPECT_EQ(rig.Frames[0], (Bytes{203, 77, static_cast<uint8_t>(PadErrorCode::UnknownFrame)}));
}

TEST(PadSimulator, LightsEveryBeatWithItsPlaceInTheBar)
{
    PadRig rig;
    rig.Pad.Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeEnter), 0.0);
    rig.Pad.Receive(BuildSettingFrame(Meter::ThreeFour, Note::Crotchet, 120), 0.0);
    // Settings in metronome mode start the exercise, as a press of the pad's button would.
    ASSERT_GE(rig.Frames.size(), 3u);
    EXPECT_EQ(rig.Frames[1], (Bytes{207, 3, 1, 120, static_cast<uint8_t>(207 + 3 + 1 + 120)}));
    EXPECT_EQ(rig.Frames[2], BuildControlFrame(ConrolByte::CtrlMetronomeModeStart));
    rig.Frames.clear();

    rig.Pad.Advance(2.0); // 0, 0.5, ..., 2.0 at 120 BPM
    auto beats = rig.OfType(BLEMessage::MetronomeFrame);
    ASSERT_EQ(beats.size(), 5u);
    const uint8_t expectedNumbers[] = {1, 2, 3, 1, 2};
    for (size_t i = 0; i < beats.size(); ++i) {
        auto data = ReadMetronomeFrame(beats[i]);
        EXPECT_EQ(data.StrokeCount, 1) << i;
        EXPECT_EQ(data.BeatNumber, expectedNumbers[i]) << i;
    }
    // Four beats went by unplayed (the one at 2.0 is still open).
    EXPECT_EQ(ReadMetronomeFrame(beats.back()).Missed, 4);
}

struct GradeCase {
    double OffsetMs;
    StrokeGrade Grade;
    PadTotals Totals; // after the beat has closed
};

TEST(PadSimulator, GradesAStrokeByItsDistanceToTheExpectedOne)
{
    const GradeCase cases[] = {
        {0, StrokeGrade::OnTime, {0, 1, 0, 0}},   {50, StrokeGrade::OnTime, {0, 1, 0, 0}},
        {-50, StrokeGrade::OnTime, {0, 1, 0, 0}}, {51, StrokeGrade::Late, {1, 0, 0, 0}},
        {-120, StrokeGrade::Early, {0, 0, 1, 0}}, {150, StrokeGrade::Late, {1, 0, 0, 0}},
        {-150, StrokeGrade::Early, {0, 0, 1, 0}}, {151, StrokeGrade::Stray, {0, 0, 0, 1}},
        {-151, StrokeGrade::Stray, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        PadRig rig;
        rig.Start(Meter::FourQuarter, Note::Crotchet, 60, 10.0);
        // Expected strokes at 10, 11, 12, ...; play only the one at 11.
        rig.Pad.Advance(10.5);
        auto grade = rig.Pad.Stroke(11.0 + c.OffsetMs / 1000.0);
        EXPECT_EQ(grade, c.Grade) << c.OffsetMs;
        rig.Pad.Advance(11.9);
        auto totals = rig.Pad.Totals();
        totals.Missed -= 1; // the unplayed first beat
        EXPECT_EQ(totals, c.Totals) << c.OffsetMs;
    }
}

TEST(PadSimulator, TolerancesAreSettings)
{
    PadRig rig({20.0, 60.0});
    rig.Start(Meter::OneFour, Note::Crotchet, 60);
    EXPECT_EQ(rig.Pad.Stroke(0.030), StrokeGrade::Late);
    EXPECT_EQ(rig.Pad.Stroke(1.0 - 0.070), StrokeGrade::Stray);
    rig.Pad.Advance(1.5);
    EXPECT_EQ(rig.Pad.Totals(), (PadTotals{1, 0, 0, 1}));
}

TEST(PadSimulator, GradedStrokesSendTotalsThatLightNoBeat)
{
    PadRig rig;
    rig.Start(Meter::TwoFour, Note::Quaver, 60);
    // Lights the first beat, so that clearing the frames leaves those sent for the strokes alone.
    rig.Pad.Advance(0.0);
    rig.Frames.clear();
    // Quavers: expected at 0.0 and 0.5 of each beat.
    rig.Pad.Stroke(0.01);
    // 80 ms after the stroke expected at 0.5: past 50 but within 150, hence late.
    rig.Pad.Stroke(0.58);
    auto totals = rig.OfType(BLEMessage::MetronomeFrame);
    ASSERT_EQ(totals.size(), 2u);
    auto first = ReadMetronomeFrame(totals[0]);
    auto second = ReadMetronomeFrame(totals[1]);
    EXPECT_NE(first.StrokeCount, 1);
    EXPECT_NE(second.StrokeCount, 1);
    EXPECT_EQ(first.BeatNumber, 1);
    EXPECT_EQ(first.OnTime, 1);
    EXPECT_EQ(second.OnTime, 1);
    EXPECT_EQ(second.Late, 1);

    auto detail = rig.OfType(BLEMessage::BeatFrame);
    ASSERT_EQ(detail.size(), 2u);
    EXPECT_EQ(ReadBeatFrame(detail[0]).Speed, static_cast<uint8_t>(BeatSpeed::SpeedRight));
    EXPECT_EQ(ReadBeatFrame(detail[1]).Speed, static_cast<uint8_t>(BeatSpeed::SpeedSlow));

    rig.Frames.clear();
    // The next beat's frame carries the totals on, so the grades are not lost when a beat is lit.
    rig.Pad.Advance(1.0);
    auto beat = rig.LastTotals();
    EXPECT_EQ(beat.StrokeCount, 1);
    EXPECT_EQ(beat.BeatNumber, 2);
    EXPECT_EQ(beat.OnTime, 1);
    EXPECT_EQ(beat.Late, 1);
}

TEST(PadSimulator, NearestExpectedStrokeTakesTheHit)
{
    PadRig rig;
    rig.Start(Meter::OneFour, Note::Semiquaver, 60);      // strokes every 0.25 s
    EXPECT_EQ(rig.Pad.Stroke(0.22), StrokeGrade::OnTime); // nearer to 0.25 than to 0.0
    rig.Pad.Advance(0.95);                                // 0.0, 0.5 and 0.75 closed unplayed
    EXPECT_EQ(rig.Pad.Totals(), (PadTotals{0, 1, 0, 3}));
}

TEST(PadSimulator, ButtonAndAppControlsStartAndStop)
{
    PadRig rig;
    rig.Pad.SetAutoStart(false);
    rig.Pad.Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeEnter), 0.0);
    rig.Pad.Receive(BuildSettingFrame(Meter::OneFour, Note::Crotchet, 60), 0.0);
    rig.Pad.Advance(3.0);
    EXPECT_FALSE(rig.Pad.Running());
    EXPECT_TRUE(rig.OfType(BLEMessage::MetronomeFrame).empty());
    EXPECT_EQ(rig.OfType(BLEMessage::RespondFrame).front(), (Bytes{211, 208, 5}));

    rig.Frames.clear();
    rig.Pad.PressStartStop(3.0);
    EXPECT_EQ(rig.Frames.front(), BuildControlFrame(ConrolByte::CtrlMetronomeModeStart));
    rig.Pad.Advance(5.0);
    EXPECT_EQ(rig.OfType(BLEMessage::MetronomeFrame).size(), 3u);
    rig.Pad.PressStartStop(5.5);
    EXPECT_EQ(rig.Frames.back(), BuildControlFrame(ConrolByte::CtrlMetronomeModeStop));

    rig.Pad.PressStartStop(6.0);
    rig.Pad.Advance(6.05);
    rig.Frames.clear();
    rig.Pad.Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeStop), 6.1);
    rig.Pad.Advance(9.0);
    EXPECT_TRUE(rig.OfType(BLEMessage::MetronomeFrame).empty());
    EXPECT_EQ(rig.Pad.Mode(), PadMode::Metronome);

    rig.Pad.Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeExit), 9.0);
    EXPECT_EQ(rig.Pad.Mode(), PadMode::Idle);
    rig.Frames.clear();
    rig.Pad.Receive(Bytes{208, 42, 0}, 9.0);
    EXPECT_EQ(rig.Frames, (std::vector<Bytes>{{203, 208, static_cast<uint8_t>(PadErrorCode::BadCommand)}}));
}

TEST(PadSimulator, SettingsAfterTheAppStoppedTheMetronomeWaitForThePupilToStartIt)
{
    PadRig rig;
    rig.Start(Meter::OneFour, Note::Crotchet, 60);
    ASSERT_TRUE(rig.Pad.Running()); // the first settings in metronome mode start it
    // The app's stop is remembered: later settings are taken over without starting, until the
    // pupil presses the button or the mode is entered again.
    rig.Pad.Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeStop), 1.0);
    rig.Frames.clear();
    // The settings screen changes the tempo: taken, and no start that would close the screen.
    rig.Pad.Receive(BuildSettingFrame(Meter::TwoFour, Note::Quaver, 90), 1.5);
    EXPECT_FALSE(rig.Pad.Running());
    EXPECT_EQ(rig.Pad.Bpm(), 90);
    // A start would have been announced by a control frame, so none may appear here.
    EXPECT_TRUE(rig.OfType(BLEMessage::ControlFrame).empty());
    // The pupil starts it; it runs with the new settings. Entering metronome mode again starts
    // on the next settings as before.
    rig.Pad.PressStartStop(2.0);
    EXPECT_TRUE(rig.Pad.Running());
    rig.Pad.Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeExit), 3.0);
    rig.Start(Meter::OneFour, Note::Crotchet, 60, 4.0);
    EXPECT_TRUE(rig.Pad.Running());
}

TEST(PadSimulator, NewSettingsWhileRunningStartAFreshExercise)
{
    PadRig rig;
    rig.Start(Meter::OneFour, Note::Crotchet, 60);
    rig.Pad.Advance(3.5);
    EXPECT_EQ(rig.Pad.Totals().Missed, 4); // 0, 1, 2 and 3 went unplayed
    rig.Pad.Receive(BuildSettingFrame(Meter::TwoFour, Note::Crotchet, 120), 3.5);
    EXPECT_EQ(rig.Pad.Totals(), PadTotals{});
    rig.Frames.clear();
    rig.Pad.Advance(4.0);
    auto beats = rig.OfType(BLEMessage::MetronomeFrame);
    ASSERT_EQ(beats.size(), 2u); // 3.5 and 4.0
    EXPECT_EQ(ReadMetronomeFrame(beats[1]).BeatNumber, 2);
}

// The trainer's speed builder writes a new tempo just after a bar line: the exercise goes on from
// the beat lit last at the new tempo, its totals kept.
TEST(PadSimulator, ANewTempoAloneWhilePlayingGoesOnFromTheLastBeat)
{
    PadRig rig;
    rig.Start(Meter::TwoFour, Note::Quaver, 60);
    rig.Pad.Advance(2.02);                 // bar lines at 0 and 2
    EXPECT_EQ(rig.Pad.Totals().Missed, 4); // both quavers of the beats at 0 and 1
    rig.Frames.clear();
    rig.Pad.Receive(BuildSettingFrame(Meter::TwoFour, Note::Quaver, 120), 2.02);
    EXPECT_TRUE(rig.Pad.Running());
    EXPECT_EQ(rig.Pad.Bpm(), 120);
    // The beat at 2 keeps its downbeat stroke; its off-beat and the later ones follow 120 BPM.
    EXPECT_EQ(rig.Pad.Stroke(2.25), StrokeGrade::OnTime);
    EXPECT_EQ(rig.Pad.Stroke(2.50), StrokeGrade::OnTime);
    EXPECT_EQ(rig.Pad.Stroke(2.75), StrokeGrade::OnTime);
    rig.Pad.Advance(3.02);
    std::vector<int> lit; // beat numbers of the beats lit at 2.5 and 3.0
    for (const auto& frame : rig.OfType(BLEMessage::MetronomeFrame))
        if (ReadMetronomeFrame(frame).StrokeCount == 1) lit.push_back(ReadMetronomeFrame(frame).BeatNumber);
    EXPECT_EQ(lit, (std::vector<int>{2, 1}));
    // The downbeat at 2 went unplayed; the misses before the change are kept.
    EXPECT_EQ(rig.Pad.Totals(), (PadTotals{0, 3, 0, 5}));
}

TEST(PadSimulator, ScriptedPupilIsGradedLikeAnyStroke)
{
    PadRig perfect;
    perfect.Pad.SetPupil(PupilSettings{0.0, 0.0, 0.0, 7});
    perfect.Start(Meter::FourQuarter, Note::Semiquaver, 90);
    perfect.Pad.Advance(20.0);
    auto totals = perfect.Pad.Totals();
    EXPECT_GT(totals.OnTime, 100);
    EXPECT_EQ(totals.Late + totals.Early + totals.Missed, 0);

    // A sloppy pupil: every expected stroke ends up in exactly one count.
    PadRig sloppy;
    sloppy.Pad.SetPupil(PupilSettings{40.0, 10.0, 0.2, 11});
    sloppy.Start(Meter::ThreeFour, Note::Crotchet, 60);
    sloppy.Pad.Advance(99.5); // beats 0..99 lit and closed
    auto t = sloppy.Pad.Totals();
    EXPECT_EQ(t.Late + t.OnTime + t.Early + t.Missed, 100);
    EXPECT_GT(t.Missed, 5);
    EXPECT_GT(t.Late, 0);
    EXPECT_GT(t.Early, 0);
    EXPECT_GT(t.OnTime, t.Late);

    // The same seed gives the same run.
    PadRig again;
    again.Pad.SetPupil(PupilSettings{40.0, 10.0, 0.2, 11});
    again.Start(Meter::ThreeFour, Note::Crotchet, 60);
    again.Pad.Advance(99.5);
    EXPECT_EQ(again.Pad.Totals(), t);
}

TEST(PadSimulator, TotalsStopAtTheLargest16BitCount)
{
    PadRig rig;
    // 255 beats of four strokes are 1020 a minute, which makes 35,700 in the 35 minutes below,
    // more than a signed 16-bit count can hold. The count stays at 32767 instead of wrapping round
    // to a negative number.
    rig.Start(Meter::OneFour, Note::Semiquaver, 255);
    rig.Pad.Advance(2100.0); // about 35,000 unplayed strokes
    EXPECT_EQ(rig.Pad.Totals().Missed, 32767);
    EXPECT_EQ(rig.LastTotals().Missed, 32767);
}

TEST(RhythmFigures, KnockTextsParseOrAreRefused)
{
    EXPECT_EQ(RhythmFigures::ParseKnock("0-0.5-0.75"), (std::vector<float>{0.0f, 0.5f, 0.75f}));
    EXPECT_EQ(RhythmFigures::ParseKnock("0"), (std::vector<float>{0.0f}));
    EXPECT_EQ(RhythmFigures::ParseKnock(""), (std::vector<float>{}));
    EXPECT_FALSE(RhythmFigures::ParseKnock("0-"));
    EXPECT_FALSE(RhythmFigures::ParseKnock("0-x"));
    EXPECT_FALSE(RhythmFigures::ParseKnock("0-1.5"));
    EXPECT_FALSE(RhythmFigures::ParseKnock("nan"));
}

} // namespace
} // namespace rp
