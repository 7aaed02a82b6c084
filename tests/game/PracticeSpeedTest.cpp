/*
 * Pins down the percentage steps of the practice speed, the clock that maps song time to real time
 * at that speed, and the ladder that picks a new speed from a hit rate. A PracticeSpeed supplies
 * the factor a SpeedMap is built with. The map remembers its last anchor and factor, so calls that
 * change it depend on their order. TempoLadder answers from its settings and the two arguments of
 * Next. Tables hold the edge cases, and a failed row prints its inputs.
 */
#include "session/PracticeSpeed.h"
#include "game/TempoLadder.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(PracticeSpeedTest, ButtonsStepOnTheGridWithinTheBounds)
{
    struct Row {
        int start;
        bool slower; // else faster
        bool moved;
        int after;
        const char* label;
    };
    // A step goes to the next multiple of ten in its direction, not ten away: 95 slower gives 90,
    // 55 faster gives 60. At 50 or 100 a step outwards returns false and leaves the percentage as
    // it is.
    const Row table[] = {
        {100, true, true, 90, "90%"},     {90, true, true, 80, "80%"},    {60, true, true, 50, "50%"},
        {50, true, false, 50, "50%"},     {50, false, true, 60, "60%"},   {90, false, true, 100, "100%"},
        {100, false, false, 100, "100%"}, {55, true, true, 50, "50%"}, // a ladder step back onto the grid
        {55, false, true, 60, "60%"},     {95, false, true, 100, "100%"}, {95, true, true, 90, "90%"},
        {30, true, false, 50, "50%"}, // clamped at construction
        {140, false, false, 100, "100%"},
    };
    for (const Row& row : table) {
        PracticeSpeed s(row.start);
        EXPECT_EQ(row.slower ? s.Slower() : s.Faster(), row.moved) << row.start;
        EXPECT_EQ(s.Percent(), row.after) << row.start;
        EXPECT_EQ(s.Label(), row.label) << row.start;
    }
    EXPECT_EQ(PracticeSpeed().Label(), "100%");
    EXPECT_TRUE(PracticeSpeed().Full());
    EXPECT_FALSE(PracticeSpeed(90).Full());
}

TEST(PracticeSpeedTest, SongAndRealTimeMapBothWaysAtEverySpeed)
{
    struct Row {
        int percent;
        double song;
        double real;
    };
    // Real time is song time divided by the factor: 9.0 of song at 90 percent takes 9.0 / 0.9 =
    // 10.0.
    const Row table[] = {
        {100, 3.0, 3.0}, {90, 9.0, 10.0}, {80, 4.0, 5.0}, {70, 7.0, 10.0},
        {60, 3.0, 5.0},  {50, 3.0, 6.0},  {50, 0.0, 0.0}, {50, 0.049, 0.098}, // a window heard twice as long
    };
    for (const Row& row : table) {
        SpeedMap map(PracticeSpeed(row.percent).Factor());
        EXPECT_NEAR(map.RealAt(row.song), row.real, 1e-9) << row.percent;
        EXPECT_NEAR(map.SongAt(row.real), row.song, 1e-9) << row.percent;
        EXPECT_NEAR(map.SongAt(map.RealAt(row.song)), row.song, 1e-12);
        EXPECT_NEAR(map.RealSpan(0.5), 0.5 / PracticeSpeed(row.percent).Factor(), 1e-12);
    }
}

TEST(PracticeSpeedTest, ASpeedChangeOrAnAnchorMakesNoJump)
{
    SpeedMap map(0.5);
    EXPECT_DOUBLE_EQ(map.SongAt(4.0), 2.0);
    // The new factor counts only from real time 4.0, where the song stands at 2.0, so real 5.0 is
    // song 2.0 + 1.0 = 3.0.
    map.SetFactor(1.0, 4.0); // resumed at full speed
    EXPECT_DOUBLE_EQ(map.SongAt(4.0), 2.0);
    EXPECT_DOUBLE_EQ(map.SongAt(5.0), 3.0);
    EXPECT_DOUBLE_EQ(map.RealAt(2.5), 4.5);
    // Song time is 4.0 here, and ten more at 0.7 add 7.0, which gives 11.0.
    map.SetFactor(0.7, 6.0);
    EXPECT_DOUBLE_EQ(map.SongAt(6.0), 4.0);
    EXPECT_NEAR(map.SongAt(16.0), 11.0, 1e-12);
    // An anchor moves the song position but keeps the factor: 1.0 + 10 * 0.7 = 8.0 at real 30.0.
    map.Anchor(20.0, 1.0); // a loop back to its start
    EXPECT_DOUBLE_EQ(map.SongAt(20.0), 1.0);
    EXPECT_NEAR(map.SongAt(30.0), 8.0, 1e-12);
    // A factor of 0 would stop the song and make RealAt divide by zero, so 1.0 takes its place and
    // the song goes on from 8.0.
    map.SetFactor(0, 30.0); // nonsense keeps a usable clock
    EXPECT_DOUBLE_EQ(map.Factor(), 1.0);
    EXPECT_NEAR(map.SongAt(31.0), 9.0, 1e-12);
}

TEST(TempoLadderTest, ClimbsOnCleanPassesFallsOnPoorOnesWithinTheBounds)
{
    struct Row {
        int speed;
        int hitRate;
        int next;
    };
    const TempoLadder ladder;
    const Row table[] = {
        {70, 90, 75},                    // at the rise threshold
        {70, 89, 70},                    // just under: unchanged
        {70, 60, 70},                    // at the fall threshold: unchanged
        {70, 59, 65},                    // just under: falls
        {95, 100, 100}, {100, 100, 100}, // never past full speed
        {55, 0, 50},    {50, 10, 50},    // never under half
        {50, 95, 55},   {100, 30, 95},
    };
    for (const Row& row : table)
        EXPECT_EQ(ladder.Next(row.speed, row.hitRate), row.next) << row.speed << " " << row.hitRate;
}

TEST(TempoLadderTest, ThresholdsStepAndBoundsAreSettings)
{
    TempoLadderSettings s;
    // These differ from the defaults the test above relies on, which are 90, 60, 5, 50 and 100.
    s.RiseAt = 80;
    s.FallAt = 70;
    s.Step = 10;
    s.Min = 60;
    s.Max = 90;
    const TempoLadder ladder(s);
    EXPECT_EQ(ladder.Next(70, 80), 80);
    EXPECT_EQ(ladder.Next(70, 79), 70);
    EXPECT_EQ(ladder.Next(70, 69), 60);
    EXPECT_EQ(ladder.Next(60, 0), 60);
    EXPECT_EQ(ladder.Next(90, 100), 90);
    EXPECT_EQ(ladder.Next(100, 100), 90); // a speed above the ladder's top is brought to it
}

} // namespace
} // namespace rp
