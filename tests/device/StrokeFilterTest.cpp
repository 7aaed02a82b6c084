/*
 * Drives a StrokeFilter with timed hits and checks which come out as strokes. A hit is offered
 * with its arrival time and waits inside the filter until Release is called with a time at which
 * nothing later can cancel it, or until Flush. The table covers thresholds, double triggers,
 * crosstalk and pads that do not count, mostly just below, at and just above a limit. The two
 * tests at the end look at the waiting itself: when a hit may leave early, and what Flush does
 * with hits still held.
 */
#include "device/kit/StrokeFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rp {
namespace {

constexpr int32_t kSnare = 38, kTom = 48, kKick = 36, kPedal = 44;

struct Played {
    int32_t Note;
    int32_t Velocity;
    double Ms; // arrival
};

// Strokes lists the survivors in the order they must come out; an empty list means every hit is
// dropped. A case without Settings runs on the filter's defaults.
struct FilterCase {
    std::string Name;
    std::vector<Played> Hits;
    std::vector<size_t> Strokes; // indexes into Hits that come out
    StrokeFilterSettings Settings = {};
};

// Sets the limit for one pad and leaves the others at their default. The limit itself passes: with
// 20, a velocity of 19 is dropped and 20 is kept.
StrokeFilterSettings Threshold(int32_t note, int32_t threshold)
{
    StrokeFilterSettings s;
    s.Pads[note].Threshold = threshold;
    return s;
}

StrokeFilterSettings HandsOnly()
{
    StrokeFilterSettings s;
    s.Pads[kKick].Counts = false;
    s.Pads[kPedal].Counts = false;
    return s;
}

// The time windows include their last millisecond: a repeat on the same pad goes at 8 ms and stays
// at 9, crosstalk goes at 15 ms and stays at 16. The loudness limit does not include its edge:
// beside a hit of 100, a 49 goes and a 50 stays. Crosstalk works both ways in time, so a soft hit
// can also be cancelled by a louder one that follows it.
std::vector<FilterCase> Cases()
{
    return {
        {"GhostBelowThreshold", {{kSnare, 19, 0}}, {}, Threshold(kSnare, 20)},
        {"GhostAtThreshold", {{kSnare, 20, 0}}, {0}, Threshold(kSnare, 20)},
        {"GhostAboveThreshold", {{kSnare, 21, 0}}, {0}, Threshold(kSnare, 20)},
        {"ThresholdIsPerPad", {{kTom, 19, 0}}, {0}, Threshold(kSnare, 20)},
        {"VelocityZeroIsANoteOff", {{kSnare, 0, 0}}, {}},
        {"DefaultsKeepASoftHit", {{kSnare, 1, 0}}, {0}},
        {"DoubleTriggerAt7MsGoes", {{kSnare, 90, 0}, {kSnare, 90, 7}}, {0}},
        {"DoubleTriggerAt8MsGoes", {{kSnare, 90, 0}, {kSnare, 90, 8}}, {0}},
        {"SecondHitAt9MsStays", {{kSnare, 90, 0}, {kSnare, 90, 9}}, {0, 1}},
        {"DoubleTriggerOffKeepsBoth",
         {{kSnare, 90, 0}, {kSnare, 90, 2}},
         {0, 1},
         [] {
             // Zero switches the check off, so even two hits 2 ms apart on one pad both come out.
             StrokeFilterSettings s;
             s.DoubleTriggerMicros = 0;
             return s;
         }()},
        {"CrosstalkAfterAt14MsGoes", {{kSnare, 100, 0}, {kTom, 30, 14}}, {0}},
        {"CrosstalkAfterAt15MsGoes", {{kSnare, 100, 0}, {kTom, 30, 15}}, {0}},
        {"HitAfterAt16MsStays", {{kSnare, 100, 0}, {kTom, 30, 16}}, {0, 1}},
        {"CrosstalkBeforeAt14MsGoes", {{kTom, 30, 0}, {kSnare, 100, 14}}, {1}},
        {"CrosstalkBeforeAt15MsGoes", {{kTom, 30, 0}, {kSnare, 100, 15}}, {1}},
        {"HitBeforeAt16MsStays", {{kTom, 30, 0}, {kSnare, 100, 16}}, {0, 1}},
        {"CrosstalkAfterAt49PercentGoes", {{kSnare, 100, 0}, {kTom, 49, 5}}, {0}},
        {"HitAfterAt50PercentStays", {{kSnare, 100, 0}, {kTom, 50, 5}}, {0, 1}},
        {"HitAfterAt51PercentStays", {{kSnare, 100, 0}, {kTom, 51, 5}}, {0, 1}},
        {"CrosstalkBeforeAt49PercentGoes", {{kTom, 49, 0}, {kSnare, 100, 5}}, {1}},
        {"HitBeforeAt50PercentStays", {{kTom, 50, 0}, {kSnare, 100, 5}}, {0, 1}},
        {"HitBeforeAt51PercentStays", {{kTom, 51, 0}, {kSnare, 100, 5}}, {0, 1}},
        {"SimultaneousCrosstalkGoes", {{kTom, 20, 0}, {kSnare, 100, 0}}, {1}},
        {"CrosstalkOffKeepsBoth",
         {{kSnare, 100, 0}, {kTom, 20, 5}},
         {0, 1},
         [] {
             StrokeFilterSettings s;
             s.CrosstalkMicros = 0;
             return s;
         }()},
        {"PedalCountsByDefault", {{kPedal, 80, 0}, {kKick, 80, 100}}, {0, 1}},
        {"HandsOnlyDropsPedalAndKick", {{kPedal, 80, 0}, {kKick, 80, 100}, {kSnare, 80, 200}}, {2}, HandsOnly()},
        // A pad that does not count still shakes its neighbours.
        {"OffPadStillCausesCrosstalk", {{kKick, 120, 0}, {kSnare, 40, 3}}, {}, HandsOnly()},
        {"StrokesKeepArrivalOrder", {{kTom, 40, 0}, {kSnare, 100, 20}, {kTom, 40, 60}}, {0, 1, 2}},
    };
}

class StrokeFilterTable : public ::testing::TestWithParam<FilterCase> {};

int64_t Micros(double ms)
{
    return static_cast<int64_t>(ms * 1000.0);
}

TEST_P(StrokeFilterTable, KeepsTheStrokesWithTheirArrivalTimes)
{
    const FilterCase& c = GetParam();
    StrokeFilter filter(c.Settings);
    std::vector<DrumHit> out;
    for (const Played& p : c.Hits) {
        filter.Offer({9, p.Note, p.Velocity, Micros(p.Ms)});
        // Releasing at each arrival makes the filter decide as in live play, without knowing the
        // hits still to come.
        filter.Release(Micros(p.Ms), out);
    }
    // Long after the last hit, nothing waits any more.
    filter.Release(Micros(c.Hits.back().Ms + 1000), out);
    EXPECT_EQ(filter.Waiting(), 0u);
    // Has to stop the test on a mismatch, since the loop indexes Strokes by the position in out.
    ASSERT_EQ(out.size(), c.Strokes.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const Played& p = c.Hits[c.Strokes[i]];
        EXPECT_EQ(out[i].Note, p.Note) << i;
        EXPECT_EQ(out[i].Velocity, p.Velocity) << i;
        // The stroke carries the time it was played, not the later time it was released.
        EXPECT_EQ(out[i].Micros, Micros(p.Ms)) << i;
    }
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StrokeFilterTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.Name; });

// Crosstalk needs a hit more than twice as loud, and MIDI velocity ends at 127. Twice 64 is 128,
// so that hit can leave at once; twice 63 is 126, so a 127 could still cancel it and it has to
// wait.
TEST(StrokeFilter, ASoftHitWaitsOutTheCrosstalkWindowAndALoudOneDoesNot)
{
    StrokeFilter filter;
    std::vector<DrumHit> out;
    filter.Offer({9, kSnare, 64, 0});
    filter.Release(0, out);
    ASSERT_EQ(out.size(), 1u) << "no later hit can be twice as loud as 64";
    filter.Offer({9, kTom, 63, 100000});
    filter.Release(100000, out);
    filter.Release(115000, out);
    EXPECT_EQ(out.size(), 1u) << "still inside the window";
    // Arrival at 100000 plus the 15000 window is 115000, which still counts as inside, so the hit
    // leaves one microsecond later.
    filter.Release(115001, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].Micros, 100000);
}

TEST(StrokeFilter, FlushGivesWhatWaitsExceptDroppedHits)
{
    StrokeFilter filter;
    std::vector<DrumHit> out;
    filter.Offer({9, kTom, 20, 0});
    filter.Offer({9, kSnare, 30, 1000});
    // Half of 50 is 25: the tom's 20 is below it and the snare's 30 is not. The snare had not
    // cancelled the tom either, as half of 30 is only 15.
    filter.Offer({9, kKick, 50, 2000}); // drops the tom, not the snare
    filter.Flush(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Note, kSnare);
    EXPECT_EQ(out[1].Note, kKick);
    EXPECT_EQ(filter.Waiting(), 0u);
}

} // namespace
} // namespace rp
