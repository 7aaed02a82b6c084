/*
 * Checks the count-in before a song and the one that follows a pause. Beats are built from a
 * lead-in, tempo and meter, then a run is asked at rising times which label shows and which beats
 * have fallen since the last call. LevelPause uses the same beats to hold a paused level back for
 * one bar before it runs again.
 */
#include "game/CountIn.h"
#include "game/LevelPause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rp {
namespace {

// Joins the labels with single spaces; no beats give an empty string, which is what the table's
// rows without a count-in expect.
std::string Labels(const std::vector<CountInBeat>& beats)
{
    std::string out;
    for (const auto& b : beats) out += (out.empty() ? "" : " ") + b.Label;
    return out;
}

// A beat lasts 60 / bpm seconds, and the count is the whole beats that fit, at most one bar. They
// are laid back from the first note: 1.2 s at 120 holds 2.4 beats, so two count and the first
// falls at 1.2 - 2 * 0.5 = 0.2.
TEST(CountInTest, BeatsFromLeadInTempoAndMeter)
{
    struct Row {
        double leadIn;
        float bpm;
        int numerator;
        const char* labels;
        double firstBeat;
    };
    const Row table[] = {
        {2.0, 120, 4, "4 3 2 1 开始", 0.0},     // exactly one bar of 0.5 s beats
        {5.0, 120, 4, "4 3 2 1 开始", 3.0},     // longer: one bar, ending on the first note
        {1.5, 120, 4, "3 2 1 开始", 0.0},       // room for three beats only
        {1.2, 120, 3, "2 1 开始", 0.2},         // 3/4, two whole beats fit
        {0.4999, 120, 4, "1 开始", 0.0},        // a float a hair short of one beat still counts it
        {0.45, 120, 4, "", 0},                  // less than one beat: none
        {0.0, 120, 4, "", 0},                   // no lead-in
        {3.0, 60, 2, "2 1 开始", 1.0},          // 2/4 at 60
        {3.0, 180, 6, "6 5 4 3 2 1 开始", 1.0}, // 6/8 at 180 eighths: 1/3 s beats
        {3.0, 0, 4, "", 0},                     // no tempo
    };
    for (const Row& row : table) {
        const auto beats = CountIn::FromLeadIn(row.leadIn, row.bpm, row.numerator);
        EXPECT_EQ(Labels(beats), row.labels) << row.leadIn << " at " << row.bpm;
        // front and back below need at least one beat.
        if (beats.empty()) continue;
        EXPECT_NEAR(beats.front().Time, row.firstBeat, 1e-3) << row.leadIn;
        EXPECT_TRUE(beats.front().Accent);
        EXPECT_DOUBLE_EQ(beats.back().Time, row.leadIn) << "开始 falls on the first note";
        EXPECT_FALSE(beats.back().Click);
        // Starts after the accented first beat and stops before the closing label, whose accent is
        // not checked.
        for (size_t i = 1; i + 1 < beats.size(); ++i) EXPECT_FALSE(beats[i].Accent);
    }
}

TEST(CountInTest, ShowingFollowsTheClockAndEachClickFallsOnce)
{
    CountInRun run(CountIn::FromLeadIn(2.0, 120, 4), 120);
    struct Step {
        double t;
        const char* showing; // null: nothing
        int clicks;
    };
    // Advance remembers the last time it was given, so the steps must rise. From 0.49 to 1.2 the
    // beats at 0.5 and 1.0 both fall, hence two clicks. At 2.0 the single click is the beat at
    // 1.5, since the closing label is silent; it shows for one beat, until 2.5.
    const Step steps[] = {{-0.1, nullptr, 0}, {0.0, "4", 1},     {0.49, "4", 0},   {1.2, "2", 2},
                          {2.0, "开始", 1},   {2.49, "开始", 0}, {2.5, nullptr, 0}};
    for (const Step& s : steps) {
        const CountInBeat* showing = run.Showing(s.t);
        EXPECT_EQ(showing ? showing->Label : std::string("-"), s.showing ? s.showing : "-") << s.t;
        int clicks = 0;
        for (const CountInBeat* b : run.Advance(s.t)) clicks += b->Click ? 1 : 0;
        EXPECT_EQ(clicks, s.clicks) << s.t;
    }
    EXPECT_TRUE(run.Done(2.5));
    EXPECT_FALSE(run.Done(2.49));
}

TEST(CountInTest, PauseResumesAfterOneBar)
{
    LevelPause pause;
    EXPECT_TRUE(pause.Running());
    EXPECT_FALSE(pause.Resume(0, 120, 3)) << "only a paused level resumes";
    EXPECT_TRUE(pause.Pause());
    EXPECT_FALSE(pause.Pause());
    EXPECT_FALSE(pause.Tick(100)) << "paused stays paused";
    ASSERT_TRUE(pause.Resume(10.0, 120, 3));
    EXPECT_EQ(pause.State(), LevelPause::Phase::CountingIn);
    // One bar of three beats at 120 is 3 * 0.5 = 1.5 s after the resume at 10.0.
    EXPECT_DOUBLE_EQ(pause.ResumeAt(), 11.5);
    EXPECT_EQ(Labels(pause.Count().Beats()), "3 2 1 开始");
    std::vector<const CountInBeat*> fell;
    EXPECT_FALSE(pause.Tick(10.0, &fell));
    EXPECT_FALSE(pause.Tick(11.49, &fell));
    // The beats at 10.0, 10.5 and 11.0, gathered over both ticks.
    EXPECT_EQ(fell.size(), 3u);
    EXPECT_TRUE(pause.Tick(11.5, &fell));
    EXPECT_TRUE(pause.Running());
    // A pause during the count-in stops it.
    pause.Pause();
    pause.Resume(20, 120, 4);
    EXPECT_TRUE(pause.Pause());
    // The cancelled count-in would have ended at 20 + 4 * 0.5 = 22, so a tick at 30 shows that its
    // end no longer counts.
    EXPECT_FALSE(pause.Tick(30));
    EXPECT_EQ(pause.State(), LevelPause::Phase::Paused);
}

} // namespace
} // namespace rp
