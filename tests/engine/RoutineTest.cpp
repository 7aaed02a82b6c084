/*
 * Steps coroutines through a headless host and checks in which frame their steps run. A test
 * starts a coroutine on a component or on the world, the host advances time, and the coroutine
 * writes marks such as "b@1" into a list that is compared as a whole. Handles, the world's routine
 * count and a counter of live coroutine frames show whether a routine has ended and been freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Recorder.h"
#include "engine/AsyncOp.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace rp::test {
namespace {

// Frame numbers at which each step of a routine ran.
using Marks = std::vector<std::string>;

// The frame count is 0 until the first step, so "@0" means the code ran inside StartRoutine itself
// and "@1" that it ran in the first stepped frame.
void Mark(Marks& m, const std::string& what)
{
    m.push_back(what + "@" + std::to_string(Time::frameCount()));
}

// Members are built from top to bottom: the host has to exist before the node is created, and the
// journal outlives both because destruction runs the other way.
struct Routines : ::testing::Test {
    Journal J;
    HeadlessHost Host;
    Node* N = Node::Create("N");
    Recorder* Owner = N->AddComponent<Recorder>(&J, "Owner");
    Marks M;
    void Frames(int n) { Host.StepFrames(n, 0.1f); }
};

// The coroutine frame keeps the reference, not a copy, so the marks must outlive the running
// routine.
Routine FrameSteps(Marks& m)
{
    Mark(m, "a");
    co_await NextFrame{};
    Mark(m, "b");
    co_await NextFrame{};
    Mark(m, "c");
}

TEST_F(Routines, RunsSynchronouslyToFirstWaitThenOncePerFrame)
{
    auto h = Owner->StartRoutine(FrameSteps(M));
    EXPECT_EQ(M, (Marks{"a@0"}));
    EXPECT_TRUE(h.IsRunning());
    Frames(3);
    EXPECT_EQ(M, (Marks{"a@0", "b@1", "c@2"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Host.GetWorld().Routines().Count(), 0u);
}

Routine Waits(Marks& m)
{
    co_await Seconds{0.3f};
    Mark(m, "game");
    co_await SecondsRealtime{0.2f};
    Mark(m, "real");
    // A zero wait still suspends: the real-time wait ends in frame 5 and "zero" comes in frame 6,
    // although game time is stopped by then.
    co_await Seconds{0};
    Mark(m, "zero");
}

TEST_F(Routines, SecondsWaitsGameTimeAndRealtimeIgnoresTimeScale)
{
    Owner->StartRoutine(Waits(M));
    Frames(3); // t = 0.3
    EXPECT_EQ(M, (Marks{"game@3"}));
    Time::timeScale = 0; // game time stands still, real time goes on
    Frames(2);
    EXPECT_EQ(M, (Marks{"game@3", "real@5"}));
    Frames(1);
    EXPECT_EQ(M, (Marks{"game@3", "real@5", "zero@6"}));
}

Routine WaitsUntil(Marks& m, const bool& flag)
{
    co_await Until{[&] { return flag; }};
    Mark(m, "until");
    co_await Until{[] { return true; }}; // already true: no suspension
    Mark(m, "again");
}

TEST_F(Routines, UntilChecksEachFrameAndPassesAtOnceWhenTrue)
{
    bool flag = false;
    Owner->StartRoutine(WaitsUntil(M, flag));
    Frames(2);
    EXPECT_TRUE(M.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(M, (Marks{"until@3", "again@3"}));
}

struct Job {
    bool Done = false;
    bool IsDone() const { return Done; }
};

Routine AwaitsOps(Marks& m, AsyncOp<int> op, std::shared_ptr<Job> job, int& got)
{
    got = co_await op;
    Mark(m, "op");
    co_await Wait(job);
    Mark(m, "job");
    // An op that is already complete gives its value without suspending, so "ready" falls in the
    // same frame as "job", and got becomes 37 + 5 = 42.
    got += co_await AsyncOp<int>::Completed(5);
    Mark(m, "ready");
}

TEST_F(Routines, AwaitsAsyncOpsAndAnythingWithIsDone)
{
    AsyncOp<int> op;
    auto job = std::make_shared<Job>();
    int got = 0;
    Owner->StartRoutine(AwaitsOps(M, op, job, got));
    Frames(1);
    EXPECT_TRUE(M.empty());
    // Completing does not resume the routine on the spot, which would mark op@1; it goes on in the
    // next pass, hence op@2.
    op.Complete(37);
    Frames(1);
    EXPECT_EQ(got, 37);
    job->Done = true;
    Frames(1);
    EXPECT_EQ(M, (Marks{"op@2", "job@3", "ready@3"}));
    EXPECT_EQ(got, 42);
}

Routine AwaitsJobsDirectly(Marks& m, Job& plain, std::shared_ptr<Job> shared, Job* pointer, RoutineHandle other)
{
    co_await plain;
    Mark(m, "plain");
    co_await shared;
    Mark(m, "shared");
    co_await pointer;
    Mark(m, "pointer");
    co_await other;
    Mark(m, "other");
}

TEST_F(Routines, AwaitsObjectsWithIsDoneAndOtherRoutines)
{
    Job plain, third;
    auto shared = std::make_shared<Job>();
    bool release = false;
    // The flag is a parameter and not a capture: the lambda object is a temporary gone after this
    // statement, while parameters live on in the coroutine frame.
    auto other = Owner->StartRoutine([](const bool& r) -> Routine { co_await Until{[&r] { return r; }}; }(release));
    Owner->StartRoutine(AwaitsJobsDirectly(M, plain, shared, &third, other));
    Frames(1);
    EXPECT_TRUE(M.empty());
    plain.Done = true;
    shared->Done = true;
    Frames(1);
    EXPECT_EQ(M, (Marks{"plain@2", "shared@2"})) << "a job that is already done does not suspend";
    third.Done = true;
    Frames(2);
    EXPECT_EQ(M, (Marks{"plain@2", "shared@2", "pointer@3"}));
    release = true;
    Frames(2);
    // The awaited routine was started first, so it ends earlier in the same pass.
    EXPECT_EQ(M, (Marks{"plain@2", "shared@2", "pointer@3", "other@5"}));
    EXPECT_TRUE(other.IsDone());
}

Routine Inner(Marks& m, int depth)
{
    Mark(m, "in" + std::to_string(depth));
    co_await NextFrame{};
    // The child runs at once up to its own first wait. When it ends, the parent goes on in the
    // same frame: in0@1, then out0, out1 and end together in frame 2.
    if (depth > 0) co_await Inner(m, depth - 1);
    Mark(m, "out" + std::to_string(depth));
}

Routine Outer(Marks& m)
{
    Mark(m, "start");
    co_await Inner(m, 1);
    Mark(m, "end");
}

TEST_F(Routines, NestedRoutinesRunInsideTheirParent)
{
    auto h = Owner->StartRoutine(Outer(M));
    EXPECT_EQ(M, (Marks{"start@0", "in1@0"}));
    Frames(3);
    EXPECT_EQ(M, (Marks{"start@0", "in1@0", "in0@1", "out0@2", "out1@2", "end@2"}));
    EXPECT_FALSE(h.IsRunning());
}

// Counts its live instances so a test can see nested frames being freed.
struct Probe {
    int* Live;
    explicit Probe(int* l) : Live(l) { ++*Live; }
    ~Probe() { --*Live; }
};

// Builds a chain of depth + 1 coroutine frames, each holding a probe, so depth 3 gives 4. The
// innermost one loops without end, which means the probes go away only when the frames are
// destroyed from outside.
Routine Forever(int* live, int depth)
{
    Probe p(live);
    if (depth > 0) co_await Forever(live, depth - 1);
    for (;;) co_await NextFrame{};
}

TEST_F(Routines, DestroyingTheOwnerStopsAndFreesTheWholeChain)
{
    int live = 0;
    auto h = Owner->StartRoutine(Forever(&live, 3));
    Frames(2);
    EXPECT_EQ(live, 4);
    Node::Destroy(Owner);
    Frames(1);
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Host.GetWorld().Routines().Count(), 0u);
}

TEST_F(Routines, DeactivatingTheNodeStopsRoutinesButDisablingDoesNot)
{
    int live = 0;
    auto a = Owner->StartRoutine(Forever(&live, 0));
    Owner->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(a.IsRunning());
    N->SetActive(false);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(live, 0);

    Log::Capture cap;
    auto b = Owner->StartRoutine(Forever(&live, 0));
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "not active"));
}

Routine StopsItself(Marks& m, Component* owner)
{
    Mark(m, "a");
    co_await NextFrame{};
    // The stop is carried out when the routine next suspends, since its frame is in use until
    // then.
    owner->StopAllRoutines();
    Mark(m, "after-stop"); // runs on to the next wait, then ends
    co_await NextFrame{};
    Mark(m, "never");
}

TEST_F(Routines, StopFromInsideTakesEffectAtTheNextWait)
{
    auto h = Owner->StartRoutine(StopsItself(M, Owner));
    Frames(3);
    EXPECT_EQ(M, (Marks{"a@0", "after-stop@1"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StopRoutineStopsOnlyThatOne)
{
    int live = 0;
    auto a = Owner->StartRoutine(Forever(&live, 0));
    auto b = Owner->StartRoutine(Forever(&live, 0));
    Owner->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    EXPECT_EQ(live, 1);
    // A handle of another component's routine is ignored.
    auto* other = N->AddComponent<Recorder>();
    other->StopRoutine(b);
    EXPECT_TRUE(b.IsRunning());
}

Routine Throws(Marks& m)
{
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

Routine CallsThrower(Marks& m)
{
    // The child's exception comes out of this co_await, so the mark below is not reached and the
    // parent ends too.
    co_await Throws(m);
    Mark(m, "never");
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithALogLine)
{
    Log::Capture cap;
    auto h = Owner->StartRoutine(CallsThrower(M));
    Frames(2);
    EXPECT_TRUE(M.empty());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "boom"));
}

TEST_F(Routines, AWaitConditionThatThrowsEndsOnlyItsRoutine)
{
    Log::Capture cap;
    bool armed = false;
    auto bad = Owner->StartRoutine([](const bool& a) -> Routine {
        co_await Until{[&a] {
            if (a) throw std::runtime_error("broken condition");
            return false;
        }};
    }(armed));
    auto good = Owner->StartRoutine(FrameSteps(M));
    // Armed after the start because the condition is first tested inside StartRoutine; this way it
    // throws during the pass. The good routine comes later in that pass and must still get its
    // step.
    armed = true;
    Frames(3);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "broken condition"));
    EXPECT_EQ(M, (Marks{"a@0", "b@1", "c@2"}));
}

Routine Spawner(Marks& m, Component* owner)
{
    co_await NextFrame{};
    owner->StartRoutine(FrameSteps(m)); // starts now, next step on a later frame
    Mark(m, "spawned");
}

TEST_F(Routines, RoutineStartedDuringThePassWaitsForTheNextFrame)
{
    Owner->StartRoutine(Spawner(M, Owner));
    Frames(2);
    // FrameSteps runs to its first wait inside the StartRoutine call, so a comes before spawned. b
    // comes in frame 2 because a new routine is left out of the pass that started it.
    EXPECT_EQ(M, (Marks{"a@1", "spawned@1", "b@2"}));
}

TEST_F(Routines, RoutinesResumeInStartOrderAfterUpdate)
{
    Owner->JoinFrameList();
    auto step = [](Marks& m, std::string tag) -> Routine {
        for (;;) {
            co_await NextFrame{};
            m.push_back(tag);
        }
    };
    Owner->StartRoutine(step(M, "first"));
    Owner->StartRoutine(step(M, "second"));
    Owner->OnUpdateDo = [this](Recorder&) { M.push_back("update"); };
    Frames(1);
    EXPECT_EQ(M, (Marks{"update", "first", "second"}));
}

TEST_F(Routines, WorldRoutineEndsWithTheWorld)
{
    // Declared outside the block because the probes count down through its address while the inner
    // host is torn down.
    int live = 0;
    {
        HeadlessHost other;
        other.GetWorld().StartRoutine(Forever(&live, 2));
        other.StepFrames(2);
        EXPECT_EQ(live, 3);
    }
    EXPECT_EQ(live, 0);
}

} // namespace
} // namespace rp::test
