#include "game/LoopPass.h"
#include "game/TempoLadder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rp {
namespace {

TEST(LoopPassTest, TheSeamKeepsWhatTheMusicRanPastTheEnd)
{
    struct Row {
        double start, end, t;
        bool wraps;
        double to;
    };
    const Row table[] = {
        {2.0, 8.0, 7.999, false, 0},                                  // before the end
        {2.0, 8.0, 8.0, true, 2.0},                                   // on it
        {2.0, 8.0, 8.016, true, 2.016},                               // one frame past it
        {2.0, 8.0, 14.5, true, 2.5},                                  // a whole loop and a half past (a stalled frame)
        {0.0, 13.333, 13.35, true, 0.017}, {5.0, 5.0, 6.0, false, 0}, // no loop
        {6.0, 5.0, 6.0, false, 0},                                    // ends the wrong way round
    };
    for (const Row& r : table) {
        const auto to = LoopSpan{r.start, r.end}.WrapTo(r.t);
        ASSERT_EQ(to.has_value(), r.wraps) << r.start << ".." << r.end << " at " << r.t;
        if (to) EXPECT_NEAR(*to, r.to, 1e-9) << r.start << ".." << r.end << " at " << r.t;
    }
}

TEST(LoopPassTest, MarksLandOnTheNearestBarLineInsideTheSong)
{
    // 72 BPM in 4/4: a bar lasts 3.333 s; the song has four bars.
    const BarLines bars(72, 4);
    const double bar = 4 * 60.0 / 72;
    ASSERT_NEAR(bars.Bar(), bar, 1e-12);
    const double last = 4 * bar;
    struct Row {
        double t;
        double line; // in bars
        int number;
    };
    const Row table[] = {
        {-1.0, 0, 1},       {0.0, 0, 1},        {1.6, 0, 1},       {1.7, 1, 2},
        {bar * 1.49, 1, 2}, {bar * 1.51, 2, 3}, {bar * 3.9, 4, 5}, {99.0, 4, 5}, // past the song: its last bar line
        {bar * 2, 2, 3},
    };
    for (const Row& r : table) {
        const double line = bars.Nearest(r.t, last);
        EXPECT_NEAR(line, r.line * bar, 1e-9) << r.t;
        EXPECT_EQ(bars.Number(line), r.number) << r.t;
    }
    EXPECT_EQ(BarLines(0, 4).Bar(), 0) << "no tempo, no bars";
    EXPECT_EQ(BarLines(0, 4).Nearest(5, 10), 0);
}

TEST(LoopPassTest, TheTwoEndsMakeALoopInEitherOrder)
{
    const double bar = 2.0;
    struct Row {
        std::vector<std::pair<char, double>> clicks; // 'a' start, 'b' end, 'c' clear
        bool loop;
        double start, end;
    };
    const Row table[] = {
        {{}, false, 0, 0},
        {{{'a', 4}}, false, 0, 0},            // a start alone waits for its end
        {{{'a', 4}, {'b', 10}}, true, 4, 10}, //
        {{{'b', 10}, {'a', 4}}, true, 4, 10}, // the end first
        {{{'a', 10}, {'b', 4}}, true, 4, 10}, // ends the wrong way round swap
        {{{'b', 6}}, true, 0, 6},             // an end alone loops from the first note
        {{{'a', 6}, {'b', 6}}, true, 6, 8},   // one bar
        {{{'a', 4}, {'b', 10}, {'b', 12}}, true, 4, 12},
        {{{'a', 4}, {'b', 10}, {'c', 0}}, false, 0, 0},
    };
    for (const Row& r : table) {
        LoopMarks marks;
        std::string path;
        for (const auto& [what, at] : r.clicks) {
            path += what;
            if (what == 'a') marks.SetStart(at);
            if (what == 'b') marks.SetEnd(at);
            if (what == 'c') marks.Clear();
        }
        const auto span = marks.Span(bar);
        ASSERT_EQ(span.has_value(), r.loop) << path;
        if (!span) continue;
        EXPECT_EQ(span->Start, r.start) << path;
        EXPECT_EQ(span->End, r.end) << path;
    }
}

// Passes of a loop of four notes: each is judged on its own, and with the ladder each closed
// pass steps the speed by its own hit rate.
TEST(LoopPassTest, EachPassCountsItsOwnNotesAndStepsTheLadder)
{
    struct Row {
        std::string settles; // 'h' hit, 'm' missed
        int rate;
        int speedAfter; // from the speed before, by the ladder's rules
    };
    const Row passes[] = {
        {"hhhh", 100, 75}, // from 70 %
        {"hhhm", 75, 75},  // between the thresholds: unchanged
        {"hmmm", 25, 70},  //
        {"hhmm", 50, 65},  // below 60 %: down
        {"mmmm", 0, 60},   //
        {"hhhh", 100, 65},
    };
    LoopPasses loop;
    EXPECT_FALSE(loop.Active());
    loop.Settle(true); // before a loop: nothing
    loop.Begin(4);
    int speed = 70;
    const TempoLadder ladder;
    int number = 1;
    for (const Row& r : passes) {
        ASSERT_EQ(loop.Current().Number, number);
        EXPECT_EQ(loop.Current().Hits, 0) << "a pass starts clean";
        for (char c : r.settles) {
            EXPECT_FALSE(loop.Current().Complete());
            loop.Settle(c == 'h');
        }
        EXPECT_TRUE(loop.Current().Complete());
        const PassResult closed = loop.Close();
        EXPECT_EQ(closed.Number, number);
        EXPECT_EQ(closed.RatePercent(), r.rate) << r.settles;
        speed = ladder.Next(speed, closed.RatePercent());
        EXPECT_EQ(speed, r.speedAfter) << "pass " << number;
        ++number;
    }
    EXPECT_EQ((PassResult{1, 3, 0, 0}.RatePercent()), 0) << "a loop without notes";
    EXPECT_EQ((PassResult{1, 2, 1, 3}.RatePercent()), 66) << "rounded down";
}

} // namespace
} // namespace rp
