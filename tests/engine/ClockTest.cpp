/*
 * Feeds hosts with known frame lengths and checks game time, fixed-step counts and frame pacing.
 * With a headless host the test chooses the delta and reads the outcome through the static Time
 * functions or the world's own times. Those static functions depend on a current world, so a host
 * has to exist first; without one they give defaults. The real-time host runs on a virtual clock
 * that is moved by its own sleeper and by a component's Update, so sleeps can be compared exactly
 * without waiting.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Recorder.h"
#include "engine/HeadlessHost.h"
#include "engine/RealtimeHost.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace rp::test {
namespace {

// The expected count is the capped delta times the frames, divided by 0.02 and rounded down. Three
// frames of 1 s count as 3 * 1/3 = 1 s and give 50 steps; one frame of 0.039 s gives 1 and carries
// the rest over.
struct StepCase {
    const char* Name;
    float Delta;
    int Frames;
    unsigned long long ExpectedFixedSteps;
};

// 0.02 s fixed steps; the frame delta is capped at 1/3 s, so a long stall catches up 16 steps.
const StepCase kCases[] = {
    {"SixtyHz", 1.f / 60.f, 60, 50},
    {"ThirtyHz", 1.f / 30.f, 30, 50},
    {"ExactlyOneStepPerFrame", 0.02f, 100, 100},
    {"FasterThanFixed", 0.005f, 8, 2},
    {"OneLongStallIsCapped", 5.f, 1, 16},
    {"RepeatedStallsAreCappedEachTime", 1.f, 3, 50},
    {"JustUnderTwoSteps", 0.039f, 1, 1},
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, CatchUpCountIsExact)
{
    HeadlessHost host;
    auto* r = Node::Create("N")->AddComponent<Recorder>();
    r->JoinFixedList();
    host.StepFrames(GetParam().Frames, GetParam().Delta);
    EXPECT_EQ(host.GetWorld().Times().FixedStepCount, GetParam().ExpectedFixedSteps);
    EXPECT_EQ(static_cast<unsigned long long>(r->FixedUpdates), GetParam().ExpectedFixedSteps);
    // Fixed time trails game time by the part of a step not yet used up and must not run ahead of
    // it. The margin only absorbs rounding.
    EXPECT_LE(host.GetWorld().Times().FixedTime, host.GetWorld().Times().Time + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Engine, FixedSteps, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Clock, TimeFacadeReadsFixedTimeInsideFixedSteps)
{
    HeadlessHost host;
    auto* r = Node::Create("N")->AddComponent<Recorder>();
    std::vector<float> fixedTimes, fixedDeltas;
    float updateTime = -1, updateDelta = -1;
    // The two lists are independent, so the recorder has to join both to get both callbacks.
    r->JoinFixedList();
    r->JoinFrameList();
    r->OnFixedDo = [&](Recorder&) {
        fixedTimes.push_back(Time::time());
        fixedDeltas.push_back(Time::deltaTime());
    };
    r->OnUpdateDo = [&](Recorder&) {
        updateTime = Time::time();
        updateDelta = Time::deltaTime();
    };
    // One frame of 0.05 s holds fixed steps at 0.02 and 0.04, with 0.01 left over. The same Time
    // calls give the fixed values inside those steps and the frame's values in Update.
    host.Step(0.05f);
    ASSERT_EQ(fixedTimes.size(), 2u);
    EXPECT_NEAR(fixedTimes[0], 0.02f, 1e-6);
    EXPECT_NEAR(fixedTimes[1], 0.04f, 1e-6);
    EXPECT_FLOAT_EQ(fixedDeltas[0], 0.02f);
    EXPECT_NEAR(updateTime, 0.05f, 1e-6);
    EXPECT_NEAR(updateDelta, 0.05f, 1e-6);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST(Clock, TimeScaleSlowsGameTimeButNotRealTime)
{
    HeadlessHost host;
    Time::timeScale = 0.5f;
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    // Ten frames of 0.1 s at half scale make 0.5 s of game time, which is 0.5 / 0.02 = 25 fixed
    // steps, while unscaled time gets the full second.
    host.StepFrames(10, 0.1f);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-5);
    EXPECT_EQ(host.GetWorld().Times().FixedStepCount, 25u);
    // Scale zero freezes game time, and with no game time added no further fixed step falls due
    // although frames still run.
    Time::timeScale = 0;
    host.StepFrames(10, 0.1f);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5);
    EXPECT_EQ(host.GetWorld().Times().FixedStepCount, 25u);
}

TEST(Clock, TimeNeverGoesBackwards)
{
    VirtualClock clock;
    clock.Advance(1.0);
    // A negative advance is ignored, so the clock stays at 1.0.
    clock.Advance(-5.0);
    EXPECT_DOUBLE_EQ(clock.Now(), 1.0);
    RealClock real;
    double a = real.Now(), b = real.Now();
    EXPECT_LE(a, b);
}

TEST(Clock, RunForCoversTheSpanWithAShortLastFrame)
{
    HeadlessHost host;
    // Three frames of 0.03 s cover 0.09 s, and a fourth of 0.01 s fills the span exactly.
    host.RunFor(0.1f, 0.03f);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_NEAR(Time::time(), 0.1f, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 0.01f, 1e-5);
}

TEST(Clock, RunUntilStopsOnTheFrameTheConditionHolds)
{
    HeadlessHost host;
    // The small margin is for float rounding: a sum of five 0.1 steps that fell just short of 0.5
    // would otherwise cost a sixth frame.
    EXPECT_TRUE(host.RunUntil([] { return Time::time() >= 0.5f - 1e-6f; }, 2.f, 0.1f));
    EXPECT_EQ(Time::frameCount(), 5);
    // This condition never holds, so the 0.3 s limit ends the run after three more frames, from 5
    // to 8, and the result is false.
    EXPECT_FALSE(host.RunUntil([] { return false; }, 0.3f, 0.1f));
    EXPECT_EQ(Time::frameCount(), 8);
    EXPECT_TRUE(host.RunUntil([] { return true; }));
    EXPECT_EQ(Time::frameCount(), 8) << "no frame when it already holds";
}

TEST(Clock, NoWorldReadsZeros)
{
    // Relies on the hosts of earlier tests having cleared the current world when they were
    // destroyed.
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_EQ(Time::time(), 0.f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// The real host paces a virtual clock here: its sleeper moves the clock, and a component's Update
// stands for the work of a frame.
struct Paced {
    // Host takes ownership of the clock through its unique_ptr, and C stays only as a way to move
    // it. C and Sleeps are declared before Host because they must exist while Host is built and
    // used. The lambdas capture this, so a Paced must not be copied or moved.
    VirtualClock* C = new VirtualClock();
    std::vector<double> Sleeps;
    RealtimeHost Host{std::unique_ptr<Clock>(C), [this](double s) {
                          Sleeps.push_back(s);
                          C->Advance(s);
                      }};
    double Work = 0.005;
    Paced()
    {
        auto* r = Node::Create("Busy")->AddComponent<Recorder>();
        r->JoinFrameList();
        r->OnUpdateDo = [this](Recorder&) { C->Advance(Work); };
    }
};

TEST(RealtimeHost, SleepsOutTheRestOfEachSlot)
{
    Paced p;
    // The default slot is 1/60 s, about 16.7 ms; 5 ms of work leaves about 11.7 ms to sleep.
    for (int i = 0; i < 4; ++i) p.Host.Frame();
    ASSERT_EQ(p.Sleeps.size(), 4u);
    for (double s : p.Sleeps) EXPECT_NEAR(s, 1.0 / 60 - 0.005, 1e-9);
    EXPECT_NEAR(p.Host.GetWorld().Times().DeltaTime, 1.0 / 60, 1e-9) << "frames are a slot apart";
}

TEST(RealtimeHost, AnOverrunIsNotMadeUpFor)
{
    Paced p;
    // Work of 30 ms overruns the 16.7 ms slot, so neither frame sleeps. The time lost is then
    // dropped: the next frame, with 1 ms of work, still sleeps about 15.7 ms.
    p.Work = 0.03;
    p.Host.Frame();
    p.Host.Frame();
    EXPECT_TRUE(p.Sleeps.empty());
    p.Work = 0.001;
    p.Host.Frame();
    ASSERT_EQ(p.Sleeps.size(), 1u);
    EXPECT_NEAR(p.Sleeps[0], 1.0 / 60 - 0.001, 1e-9) << "a full slot after the long frame, no catching up";
    // A rate of zero turns pacing off, so a frame with only 1 ms of work adds no sleep.
    p.Host.SetTargetFrameRate(0);
    p.Host.Frame();
    EXPECT_EQ(p.Sleeps.size(), 1u) << "unpaced";
}

} // namespace
} // namespace rp::test
